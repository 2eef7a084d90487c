/*
 * Turns a scan folder's "funnel.json" into plain values and derives a funnel type from them.
 * Loading checks the format version first, then reads steps, design and tech through small helpers
 * that turn a missing or mistyped key into a default or an empty optional. Paths named by the JSON
 * pass through one folder guard, built once per load, before they reach a step. The funnel type is
 * worked out afterwards from the loaded steps alone, so it needs no disk access.
 */
#include "FunnelScanResult.h"
#include "projects/FunnelScanEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

// Cut, since the texts come from scanned pages.
std::optional<QString> text(const QJsonObject& object, const char* key)
{
    // A missing key yields an undefined value, which is no string either, so missing and mistyped
    // keys both give nothing. An empty string is still a value, so a `value_or` fallback does not
    // replace it.
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(FunnelScanEngine::pageText(value.toString())) : std::nullopt;
}

// A missing or mistyped child becomes an empty object, so callers can chain lookups without
// checking each level.
QJsonObject object(const QJsonObject& parent, const char* key)
{
    return parent.value(QLatin1String(key)).toObject();
}

// Integers keep the whole-number part of any JSON number.
std::optional<int> whole(const QJsonValue& value)
{
    // The cast cuts toward zero: 1234.9 gives 1234. A number written as a JSON string gives
    // nothing.
    return value.isDouble() ? std::optional<int>(int(value.toDouble())) : std::nullopt;
}

// The scan folder and the paths inside it, with symlinks resolved, so nothing a file names
// leads elsewhere.
class ScanFolder {
public:
    // Keeps the folder both as given and resolved: results are built from the given form, while
    // the resolved one is only compared against. `canonical` is empty when the folder does not
    // exist.
    explicit ScanFolder(const QString& folder)
        : given(folder), canonical(QFileInfo(folder).canonicalFilePath())
    {
    }

    // The step's folder, or nothing when it lies outside the scan.
    std::optional<QString> stepDir(const QString& dir) const
    {
        // An empty `dir` cleans to the scan folder itself, which is accepted here, so a step
        // without a "dir" key reads its files from the top of the scan.
        const QString path = QDir::cleanPath(given + QLatin1Char('/') + dir);
        return inside(path, true) ? std::optional<QString>(path) : std::nullopt;
    }

    // A file of the step named by `name`, when it exists inside the scan.
    std::optional<QString> file(const QString& stepDir, const QJsonValue& name) const
    {
        if (!name.isString() || name.toString().isEmpty())
            return std::nullopt;
        // Cleaning folds ".." before the check: "../b/x.png" in step folder "/scan/a" becomes
        // "/scan/b/x.png" and stays allowed, while "../../x.png" becomes "/x.png" and is refused.
        const QString path = QDir::cleanPath(stepDir + QLatin1Char('/') + name.toString());
        return QFileInfo(path).isFile() && inside(path, false) ? std::optional<QString>(path) : std::nullopt;
    }

private:
    // Checks twice: first the cleaned text, then the resolved location. `rootItself` says whether
    // the scan folder itself counts as inside, which holds for a step's folder but not for a file.
    bool inside(const QString& path, bool rootItself) const
    {
        const QString root = QDir::cleanPath(given);
        // The added slash keeps siblings out: with root "/a/scan", the path "/a/scan2/x" shares
        // the prefix but is refused.
        if (!(rootItself && path == root) && !path.startsWith(root + QLatin1Char('/')))
            return false;
        // The text check can't see symlinks: "/a/scan/link" passes it even if the link points to
        // "/b". Its canonical path "/b" fails the comparison below.
        const QString real = QFileInfo(path).canonicalFilePath();
        if (real.isEmpty() || canonical.isEmpty())
            return true; // nothing on disk to lead elsewhere
        return (rootItself && real == canonical) || real.startsWith(canonical + QLatin1Char('/'));
    }

    QString given;
    QString canonical;
};

void readFiles(FunnelScanResult::Step& step, const QJsonObject& files, const ScanFolder& scan)
{
    // Without a folder the names would be resolved from the file system root, so the step keeps
    // all its file fields empty.
    if (step.dir.isEmpty())
        return;
    step.desktop = scan.file(step.dir, files.value(QLatin1String("desktop")));
    step.mobile = scan.file(step.dir, files.value(QLatin1String("mobile")));
    const QJsonObject fold = object(files, "aboveTheFold");
    step.atfDesktop = scan.file(step.dir, fold.value(QLatin1String("desktop")));
    step.atfMobile = scan.file(step.dir, fold.value(QLatin1String("mobile")));
    const QJsonObject videos = object(files, "video");
    // A device gets an entry only when its video file exists, so a key in `videoInfo` implies a
    // path that was found while loading.
    for (const char* device : {"desktop", "mobile"}) {
        const QJsonObject entry = object(videos, device);
        const std::optional<QString> path = scan.file(step.dir, entry.value(QLatin1String("file")));
        if (!path)
            continue;
        // Without a stated format the file name decides: "player.html" gives "frames", "clip.webm"
        // gives "webm".
        const QString format = text(entry, "format").value_or(
            path->endsWith(QLatin1String(".html")) ? QStringLiteral("frames") : QFileInfo(*path).suffix());
        step.videoInfo.insert(QLatin1String(device), {*path, format, text(entry, "encoder"), text(entry, "codec")});
    }
    // The two optional paths are copied from `videoInfo`, so they agree with it after loading.
    // Code that changes one later must change the other too.
    const auto videoPath = [&](const QString& device) {
        return step.videoInfo.contains(device) ? std::optional<QString>(step.videoInfo[device].path) : std::nullopt;
    };
    step.videoDesktop = videoPath(QStringLiteral("desktop"));
    step.videoMobile = videoPath(QStringLiteral("mobile"));
}

void readSummary(FunnelScanResult::Step& step, const QJsonObject& summary)
{
    const QJsonArray sections = summary.value(QLatin1String("sections")).toArray();
    for (const QJsonValue& section : sections)
        step.sections.append(FunnelScanEngine::pageText(section.toString()));
    // One entry that is no string discards the whole list, not just itself: the loop above has
    // already added it as converted text, and a partial list would misstate the page's order of
    // sections.
    if (std::any_of(sections.begin(), sections.end(), [](const QJsonValue& v) { return !v.isString(); }))
        step.sections.clear();
    step.ctaText = text(object(summary, "primaryCta"), "text");
    // Counts the array's entries whatever their type; a missing or mistyped "forms" counts as 0.
    step.forms = int(summary.value(QLatin1String("forms")).toArray().size());
    step.hasPrices = !summary.value(QLatin1String("prices")).toArray().isEmpty();
    step.countdown = summary.value(QLatin1String("countdown")).toBool(false);
}

FunnelScanResult::Step readStep(const QJsonObject& json, const ScanFolder& scan)
{
    FunnelScanResult::Step step;
    step.id = text(json, "id").value_or(QStringLiteral("?"));
    // The folder has to be set before `readFiles` runs, since the step's files are resolved
    // against it.
    step.dir = scan.stepDir(text(json, "dir").value_or(QString())).value_or(QString());
    step.url = text(json, "url").value_or(QString());
    step.title = text(json, "title").value_or(QString());
    const std::optional<QString> kind = text(json, "kind");
    step.kind = kind.value_or(QStringLiteral("inhalt"));
    // Falls back to the kind as read, not to the default above: "optin" without a label shows
    // "optin", but a step with neither key gets kind "inhalt" and an empty label.
    step.kindLabel = text(json, "kindLabel").value_or(kind.value_or(QString()));
    step.via = text(json, "via").value_or(QString());
    step.viaLabel = text(json, "viaLabel").value_or(QString());
    readFiles(step, object(json, "files"), scan);
    readSummary(step, object(json, "summary"));
    return step;
}

QList<FunnelScanResult::Step> readSteps(const QJsonValue& value, const ScanFolder& scan)
{
    const QJsonArray array = value.toArray();
    QList<FunnelScanResult::Step> steps;
    for (const QJsonValue& element : array) {
        // One element that is no object voids the whole list, so the result holds either a step
        // for each element, in file order, or none at all. An empty object still makes a step of
        // defaults.
        if (!element.isObject())
            return {};
        steps.append(readStep(element.toObject(), scan));
    }
    return steps;
}

void readDesign(FunnelScanResult& result, const QJsonObject& design)
{
    const QJsonObject roles = object(design, "roles");
    for (auto it = roles.begin(); it != roles.end(); ++it)
        if (it->isString())
            result.roles.insert(FunnelScanEngine::pageText(it.key()), FunnelScanEngine::pageText(it->toString()));
    const QJsonArray palette = design.value(QLatin1String("palette")).toArray();
    // An entry that is no object empties the palette and ends the reading, while an object without
    // a "hex" text is merely skipped. A missing share counts as 0.
    for (const QJsonValue& entry : palette) {
        if (!entry.isObject()) {
            result.palette.clear();
            break;
        }
        if (const auto hex = text(entry.toObject(), "hex"))
            result.palette.append({*hex, entry.toObject().value(QLatin1String("share")).toDouble(0)});
    }
    const QJsonObject typography = object(design, "typography");
    // The fixed list sets the order of `fonts`, whatever the order in the JSON. A role without a
    // family is left out; a missing size becomes 0 and a missing weight 400.
    for (const char* role : {"h1", "h2", "h3", "body", "button"}) {
        const QJsonObject font = object(typography, role);
        if (const auto family = text(font, "family"))
            result.fonts.append({QLatin1String(role), *family, whole(font.value(QLatin1String("size"))).value_or(0),
                                 whole(font.value(QLatin1String("weight"))).value_or(400)});
    }
    const QJsonObject spacing = object(design, "spacing");
    // Values that are no numbers are skipped one by one, so the other spacings survive.
    for (auto it = spacing.begin(); it != spacing.end(); ++it)
        if (const auto value = whole(*it))
            result.spacing.insert(it.key(), *value);
}

void readTech(FunnelScanResult& result, const QJsonObject& tech)
{
    // Pairs each JSON key with its display label; the list's order is the order of `result.tech`.
    static const QList<std::pair<const char*, QString>> categories{
        {"builder", QStringLiteral("Baukasten")}, {"frameworks", QStringLiteral("Framework")},
        {"checkout", QStringLiteral("Checkout")}, {"tracking", QStringLiteral("Tracking")},
        {"consent", QStringLiteral("Consent")},   {"email", QStringLiteral("E-Mail")},
        {"hosting", QStringLiteral("Hosting")},   {"other", QStringLiteral("Weiteres")}};
    for (const auto& [key, label] : categories) {
        QStringList values;
        // An element may be a plain string or an object with a "name". Anything else becomes an
        // empty object, yields no name and is skipped; a category left without values gets no
        // entry.
        for (const QJsonValue& element : tech.value(QLatin1String(key)).toArray()) {
            if (element.isString())
                values.append(FunnelScanEngine::pageText(element.toString()));
            else if (const auto name = text(element.toObject(), "name"))
                values.append(*name);
        }
        if (!values.isEmpty())
            result.tech.append({label, values});
    }
    result.lcp = whole(tech.value(QLatin1String("lcpMedian")));
    const QJsonValue megabytes = tech.value(QLatin1String("totalMegabytes"));
    // Unlike the LCP value above, the size keeps its fraction.
    if (megabytes.isDouble())
        result.megabytes = megabytes.toDouble();
}

}

std::optional<FunnelScanResult> FunnelScanResult::load(const QString& folder)
{
    QFile file(folder + QStringLiteral("/funnel.json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject json = document.object();
    const QJsonValue version = json.value(QLatin1String("schemaVersion"));
    // Only a whole number above 1 is refused. A missing version, the string "2" or a fraction such
    // as 2.5 is read like version 1.
    if (version.isDouble() && version.toDouble() == double(version.toInteger()) && version.toInteger() > 1)
        return std::nullopt;

    FunnelScanResult result;
    result.folder = folder;
    result.steps = readSteps(json.value(QLatin1String("steps")), ScanFolder(folder));
    readDesign(result, object(json, "design"));
    readTech(result, object(json, "tech"));
    const QJsonObject stop = object(json, "stop");
    result.stopReason = text(stop, "reason");
    result.stopMessage = text(stop, "message");
    result.startUrl = text(json, "startUrl").value_or(QString());
    result.optinUsed = object(json, "optin").value(QLatin1String("used")).toBool(false);
    return result;
}

const QStringList& FunnelScanResult::webinarWords()
{
    // Entries must be lower-case, because `funnelType` searches lower-cased text.
    static const QStringList words{"webinar", "workshop", "live", "masterclass", "termin",
                                   "replay", "aufzeichnung", "online-training", "live-training"};
    return words;
}

FunnelType FunnelScanResult::funnelType() const
{
    // Collects the step kinds as a set and the visible texts as one string. The spaces between the
    // parts keep the end of one text from merging with the start of the next.
    QSet<QString> kinds;
    QStringList texts;
    for (const Step& step : steps) {
        kinds.insert(step.kind);
        QStringList parts{step.title, step.url};
        if (step.ctaText)
            parts.append(*step.ctaText);
        parts.append(step.viaLabel);
        texts.append(parts.join(QLatin1Char(' ')));
    }
    const QString all = texts.join(QLatin1Char(' ')).toLower();
    const auto holds = [&](std::initializer_list<const char*> any) {
        return std::any_of(any.begin(), any.end(), [&](const char* kind) { return kinds.contains(QLatin1String(kind)); });
    };
    // The order of the checks ranks the types. The webinar case needs an opt-in, a follow-up page
    // and one of the words; failing that, a paid page outweighs an opt-in, so kinds "optin",
    // "danke" and "checkout" give sales.
    if (holds({"optin", "landing-optin"}) && holds({"danke", "bestaetigung"}))
        for (const QString& word : webinarWords())
            if (all.contains(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(word),
                                                QRegularExpression::UseUnicodePropertiesOption)))
                return FunnelType::webinar;
    if (holds({"checkout", "sales", "upsell", "angebot"}))
        return FunnelType::sales;
    if (holds({"optin", "landing-optin", "danke"}))
        return FunnelType::freebie;
    return FunnelType::website;
}
