/*
 * Puts a design base into a project and derives texts and findings from the record it leaves
 * there. `prepare` fills the folder from the kit or a demo, writes the record, then installs and
 * builds; `notes` and `leftovers` later start from that record, while `brief` reads only the
 * configuration. The record is also the mark that the work was done: a refused copy leaves none,
 * so `prepare` can be called again. In the functions that return an optional text for the user,
 * empty means success.
 */
#include "BasePrep.h"
#include "core/AtomicFile.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "core/NubrikError.h"
#include "core/Text.h"
#include "projects/BaseCopy.h"
#include "projects/SiteScan.h"
#include "projects/StyleKind.h"
#include "projects/FunnelConfig.h"
#include "projects/FunnelType.h"
#include "platform/Git.h"
#include "records/BuildStep.h"
#include "projects/QualityCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>

namespace {
// Begins with a slash so it can be appended to a project path; `writeRecord` cuts the slash off
// where a relative path is needed.
const QString kInfoFile = QStringLiteral("/.nb/basis.json");
constexpr double kKitSeconds = 60;
// Install and first build share this limit.
constexpr double kBuildSeconds = 240;
constexpr int kMinTrackedFiles = 10;
constexpr int kKitOutputCharacters = 200;
constexpr int kTextFindingFiles = 3;
constexpr int kImageFindingFiles = 4;

const QString kNotHere = QStringLiteral("Die Vorlage ist auf diesem Rechner nicht vorhanden.");
const QString kSiteThere = QStringLiteral("Im Ordner liegt schon eine Seite. Die Grundlage wurde nicht eingespielt.");
const QString kNoRecipe = QStringLiteral("Rezept nicht schreibbar.");
const QString kUnreadable = QStringLiteral("Vorlage konnte nicht gelesen werden.");
const QString kNotBuilt = QStringLiteral("Grundlage liegt im Projekt, der erste Bau hat aber nicht geklappt. Der Agent "
                                         "holt das nach.");

// Gives nothing both without a record and when the recorded value matches no `DesignBase`, so
// callers handle the two cases alike.
std::optional<DesignBase> recordedBase(const std::optional<BasePrep::Info>& record)
{
    return record ? fromRaw<DesignBase>(record->basis) : std::nullopt;
}

QString depthValue(const FunnelConfig& config, const QString& key)
{
    return config.depth ? config.depth->value(key) : QString();
}

// An absent key gives nothing without asking `StyleKind::of`; `depthValue` would have turned it
// into an empty string.
std::optional<StyleKind> styleKind(const FunnelConfig& config)
{
    const QString key = QStringLiteral("stilart");
    return config.depth && config.depth->contains(key) ? StyleKind::of(config.depth->value(key)) : std::nullopt;
}

// ---- the recipe ----

struct MainPage {
    const char* name;
    // Null when the page has no variant; `recipe` then leaves the key out.
    const char* variant;
    QStringList sections;
    // Makes `recipe` add "danke/index.html" as a second page.
    bool thanks;
};

// The section lists pass through `recipe` to the kit unchanged and in this order, so a change here
// changes the starter site.
MainPage mainPage(FunnelType type)
{
    const QStringList signUp{"nav",    "hero-schrift", "statement", "fuer-wen", "fahrplan", "ja-nein",
                             "person", "anmeldung",    "faq",       "fuss",     "handy-leiste"};
    switch (type) {
    case FunnelType::freebie:
        return {"Leadpage", "quiz",
                {"nav", "hero-schrift", "problem", "leistungen", "person", "optin", "faq", "fuss", "handy-leiste"}, true};
    case FunnelType::webinar:
    case FunnelType::application: return {"Anmeldung", "bewerbung", signUp, true};
    case FunnelType::sales:
        return {"Angebot", nullptr, {"nav", "hero-schrift", "problem", "statement", "leistungen", "ja-nein", "fahrplan",
                 "person", "preis", "garantie", "faq", "fuss"}, false};
    case FunnelType::quiz:
        return {"Quiz", "quiz", {"nav", "hero-schrift", "quiz", "fuer-wen", "faq", "optin", "fuss", "handy-leiste"}, true};
    case FunnelType::website:
        return {"Start", nullptr, {"nav", "hero-schrift", "problem", "leistungen", "statement", "fahrplan", "person",
                 "termin", "faq", "fuss", "handy-leiste"}, true};
    case FunnelType::biolink:
        return {"Links", nullptr, {"nav", "hero-schrift", "leistungen", "person", "termin", "fuss"}, false};
    }
    return {};
}

// The kit builds a starter site in a private work folder; it is copied from there.
std::optional<QString> fromKit(const FunnelConfig& config, const QString& node, const QString& kit,
                               const BasePrep::Info& record, const QString& motion, const QString& dir)
{
    // The folder is deleted with its contents when this object goes out of scope, so the copy into
    // `dir` has to be finished before the function returns.
    const QTemporaryDir work(QDir::tempPath() + QStringLiteral("/nb-basis-XXXXXX"));
    const QString recipeFile = work.filePath(QStringLiteral("rezept.json"));
    // A funnel type that does not decode is built as a website.
    const FunnelType type = fromRaw<FunnelType>(config.funnel.type).value_or(FunnelType::website);
    // `isValid` is asked first, so nothing is written when the work folder could not be made.
    // `record.look` must be set by now; `prepare` fills it before the call.
    if (!work.isValid()
        || !AtomicFile::write(recipeFile, JsonWriter::compact(BasePrep::recipe(type, *record.look, motion))))
        return kNoRecipe;
    const QString site = work.filePath(QStringLiteral("x"));
    const QString said = AgentEnv::run(
        node, {kit + QStringLiteral("/tools/bramell/projekt-bauen.mjs"), recipeFile, QStringLiteral("--ziel"), site},
        kKitSeconds, AgentEnv::toolEnvironment());
    // The package.json left by the kit decides over success, since `run` hands back only output
    // here. On failure a clipped piece of that output becomes the warning, and the project folder
    // has not been touched yet.
    if (!QFileInfo::exists(site + QStringLiteral("/package.json")))
        return QStringLiteral("BRAMELL: ") + Text::clip(said, kKitOutputCharacters);
    BaseCopy::into(site, SiteScan::entries(site), dir);
    return std::nullopt;
}

// A demo is a git working copy: its tracked files are copied.
std::optional<QString> fromDemo(const QString& demo, const QString& dir)
{
    // A failed listing becomes an empty list and so falls under the same minimum as a folder with
    // too few tracked files.
    const QStringList files = Git::trackedFiles(demo).value_or(QStringList());
    if (files.size() < kMinTrackedFiles)
        return kUnreadable;
    BaseCopy::into(demo, files, dir);
    return std::nullopt;
}

void writeRecord(const BasePrep::Info& info, const QString& dir)
{
    // `makeParents` creates ".nb" when needed and refuses it when it is a link or a file. It takes
    // a relative path, so `mid(1)` turns "/.nb/basis.json" into ".nb/basis.json".
    if (BaseCopy::makeParents(dir, kInfoFile.mid(1)))
        AtomicFile::writeInside(dir, dir + kInfoFile, info.encode());
}

// Installs the project's packages and builds it once; the build only after a clean install.
std::optional<QString> installAndBuild(const QString& dir, const DesignBases::ToolFinder& find)
{
    const auto npm = find(QStringLiteral("npm"));
    if (!npm)
        return kNotBuilt;
    QElapsedTimer clock;
    clock.start();
    const auto installed = AgentEnv::runIn(dir, *npm, {"install", "--silent", "--no-audit", "--no-fund"}, kBuildSeconds,
                                           AgentEnv::toolEnvironment());
    // The build gets what the install left of the shared limit: after 200 seconds of installing,
    // 40 remain. At zero or below it is not started.
    const double left = kBuildSeconds - double(clock.elapsed()) / 1000;
    if (installed.exitStatus == 0 && left > 0)
        AgentEnv::runIn(dir, *npm, {"run", "build"}, left, AgentEnv::toolEnvironment());
    // The page on disk decides, not the build's exit status, so a failed install, a skipped build
    // and a failed build end in the same warning. `BaseCopy` leaves the source's "dist/" behind,
    // so the template's own output cannot pass for a build of the project.
    if (!QFileInfo(dir + QStringLiteral("/dist/index.html")).isFile())
        return kNotBuilt;
    return std::nullopt;
}

// ---- the agent's instructions ----

QString stepLine(BuildStep step)
{
    // The steps lean on each other's files: structure writes TEXTE.md, which pages builds from,
    // and design finishes the start page that pages takes as its measure. File names changed in
    // one line have to change in the others.
    switch (step) {
    case BuildStep::structure:
        return QStringLiteral("Schreibe TEXTE.md passend zu den vorhandenen Abschnitten (Grenzen in "
                              "src/bausteine/*/baustein.json, falls vorhanden). Noch nichts umbauen.");
    case BuildStep::design:
        return QStringLiteral(
            "Abweichend von der Aufgabe: keine vier Ideen, kein stil/muster.html. Stattdessen direkt in der Grundlage: "
            "Farben, Schrift, Stilart und Grundton aus BRIEFING.md umsetzen und die Startseite als Layout fertig "
            "komponieren: Einstieg plus die vier bis sechs stärksten Sektionen der Grundlage mit ihren besonderen "
            "Elementen (z. B. Bühne, Bento, Coverflow, Mosaik, interaktive Karte, Laufband, Dock), passend zum Angebot "
            "ausgewählt, mit echten Texten und sichtbarem Wechsel in Maßstab, Dichte und Hintergrund. Zuerst eine "
            "Sektionsliste in DESIGN.md: Sektion, übernommenes Element, Zweck, Bewegung. Mindestens drei Elemente müssen "
            "interaktiv oder scroll-inszeniert sein. Texte sind hier Nebensache: kürzen, wenn das Layout es braucht. Ohne "
            "Fotos: Elemente wählen, die mit Schrift, Farbe, Form, Shader oder Produktausschnitt tragen, keine flachen "
            "Illustrationen als Fotoersatz. Einstieg mit einem Motiv aus dem Angebot. DESIGN.md kurz (Entscheidungen, "
            "Rollen, Regeln). Prüfen mit `nubrik2 check` (ganze Seite). Der Mensch entscheidet danach.");
    case BuildStep::pages:
        return QStringLiteral("Baue die restlichen Abschnitte und Seiten aus TEXTE.md mit der Grundlage. stil/muster.html "
                              "gibt es nicht; Maßstab ist die abgenommene Startseite.");
    case BuildStep::polish:
        return QStringLiteral("Vergleiche streng mit dem Niveau der Grundlage: Einstieg, Bilder, Bewegung, Handy.");
    }
    return {};
}

QStringList baseLines(DesignBase base, bool dark)
{
    // A kit site keeps its content, colours and order in a few known files, so the agent is
    // pointed to those. The other template bases are demos, whose texts and pictures belong to
    // someone else and have to go.
    if (base == DesignBase::bausteine)
        return {QStringLiteral("Inhalte stehen in inhalt.json (Musterinhalt komplett ersetzen), Farben und Schrift in "
                               "src/look.css, Reihenfolge in rezept.json und den HTML-Dateien. Leere Bausteine entfernen. "
                               "Für Markenfarben die Rollen in look.css ändern.")};
    QStringList lines{QStringLiteral(
        "Es ist eine Demo von KALMORA: ALLE Texte, Namen, Logos, Fotos, Termine, Preise und Links gehören nicht zum "
        "Kunden und müssen ersetzt oder entfernt werden. Abschnitte ohne Stoff entfernen. Bewegung und Aufbau der "
        "Bausteine nicht neu schreiben. Nur für eigene und Kundenprojekte, Quelltext nie öffentlich.")};
    // Only demos need this hint, because for the kit `prepare` has already picked the light or
    // dark look.
    if (!dark)
        lines << QStringLiteral("Die Vorlage ist dunkel, gewünscht ist hell: Farbrollen in den Token-/Look-Dateien "
                                "umstellen, Kontrast, Schatten, Bilder und Shader auf hellem Grund prüfen. Nicht einfach "
                                "invertieren.");
    return lines;
}

// ---- template material left in the built site ----

QStringList sampleTexts(DesignBase base)
{
    if (base == DesignBase::bausteine)
        return {QStringLiteral("Deine Marke"), QStringLiteral("Dein Versprechen,"), QStringLiteral("Dein Angebot"),
                QStringLiteral("Deine Firma")};
    return {QStringLiteral("KALMORA"), QStringLiteral("Jorin Haldek"), QStringLiteral("jorinhaldek.de")};
}

bool isPage(const QString& relative)
{
    return relative.endsWith(QLatin1String(".html")) || relative.endsWith(QLatin1String(".js"))
           || relative.endsWith(QLatin1String(".css"));
}

bool isImage(const QString& relative)
{
    static const QSet<QString> types{"png", "jpg", "jpeg", "webp", "avif", "mp4"};
    // `suffix()` gives what follows the last dot, so "hero.min.webp" counts as "webp".
    return types.contains(QFileInfo(relative).suffix());
}

// The sample texts the client's own briefing does not name, each with the first pages that
// still hold it. Each page is read once, and only while a text still lacks pages.
QStringList textFindings(DesignBase base, const QString& site, const QStringList& files, const QString& briefing)
{
    QStringList texts = sampleTexts(base);
    // `leftovers` hands the briefing over in lower case, so each text is lowered before the
    // search. An empty briefing removes nothing, and all sample texts are looked for.
    texts.removeIf([&](const QString& text) { return briefing.contains(text.toLower()); });
    // Runs parallel to `texts`, so it has to be sized after the removal above. The lists in `open`
    // hold indexes into both.
    QList<QStringList> holders(texts.size());
    for (const QString& relative : files) {
        QList<qsizetype> open;
        for (qsizetype i = 0; i < texts.size(); ++i)
            if (holders[i].size() < kTextFindingFiles)
                open.append(i);
        // A text with three pages counts as settled. Once that holds for all of them, or none was
        // left to look for, the remaining files are not opened.
        if (open.isEmpty())
            break;
        const QString path = site + QLatin1Char('/') + relative;
        if (!isPage(relative) || !QFileInfo(path).isFile())
            continue;
        QList<QByteArray> needles;
        for (qsizetype i : open)
            needles.append(texts[i].toUtf8());
        const auto found = SiteScan::contains(path, needles);
        // Results come in the order of `needles`, not of `texts`, and `open` maps them back: if
        // `open` is 0 and 2, result 1 belongs to text 2. A page that gives no result is passed
        // over.
        for (qsizetype k = 0; found && k < open.size(); ++k)
            if (found->at(k))
                holders[open[k]].append(relative);
    }
    QStringList findings;
    for (qsizetype i = 0; i < texts.size(); ++i)
        if (!holders[i].isEmpty())
            findings << QStringLiteral("Vorlagentext „%1“ steht noch in %2").arg(texts[i], holders[i].join(QStringLiteral(", ")));
    return findings;
}

// The image files below `root` with their sizes, in name order.
QList<std::pair<QString, qint64>> imagesIn(const QString& root)
{
    QList<std::pair<QString, qint64>> images;
    for (const QString& relative : SiteScan::entries(root)) {
        const QFileInfo file(root + QLatin1Char('/') + relative);
        if (isImage(relative) && file.isFile())
            images.append({relative, file.size()});
    }
    return images;
}

// Site images whose content equals one of the demo's public images. Only files of a size both
// sides share are hashed.
std::optional<QString> imageFinding(const QString& demo, const QString& site)
{
    // Vite copies "public" into the build unchanged, so a demo image left there keeps its size and
    // content even under another name. The paths in this list are relative to "public", hence the
    // prefix added again before hashing.
    const auto demoImages = imagesIn(demo + QStringLiteral("/public"));
    const auto siteImages = imagesIn(site);
    // Equal content needs equal size, so the sizes serve as a cheap filter. With demo sizes 100
    // and 200 and site sizes 200 and 300, only the files of 200 bytes are read and hashed on both
    // sides.
    QSet<qint64> demoSizes;
    QSet<qint64> siteSizes;
    for (const auto& [path, size] : demoImages)
        demoSizes.insert(size);
    for (const auto& [path, size] : siteImages)
        siteSizes.insert(size);
    QSet<QByteArray> digests;
    for (const auto& [path, size] : demoImages)
        if (siteSizes.contains(size))
            if (const auto digest = SiteScan::digest(demo + QStringLiteral("/public/") + path))
                digests.insert(*digest);
    QStringList matches;
    for (const auto& [path, size] : siteImages) {
        if (!demoSizes.contains(size))
            continue;
        const auto digest = SiteScan::digest(site + QLatin1Char('/') + path);
        // A file that cannot be hashed is not reported, as nothing shows it to be the demo's.
        if (digest && digests.contains(*digest))
            matches.append(path);
    }
    if (matches.isEmpty())
        return std::nullopt;
    // The count covers all matches while at most four names follow: nine matches read as "9
    // Bilder" with the first four listed. The count is filled in before the names, so a place
    // marker inside a file name stays as it is.
    return QStringLiteral("%1 Bilder aus der Demo noch im Bau: %2")
        .arg(matches.size())
        .arg(matches.mid(0, kImageFindingFiles).join(QStringLiteral(", ")));
}
}

QByteArray BasePrep::Info::encode() const
{
    QJsonObject json{{"basis", basis}, {"dunkel", dunkel}};
    // Holds pointers to the members, so that an absent one is skipped below and no null value
    // reaches the file. `info` reads the same keys back, so names must be changed in both places.
    const std::pair<const char*, const std::optional<QString>*> optionals[] = {
        {"stil", &stil}, {"look", &look}, {"quelle", &quelle}};
    for (const auto& [key, value] : optionals)
        if (*value)
            json.insert(QLatin1String(key), **value);
    return JsonWriter::compact(json);
}

std::optional<BasePrep::Info> BasePrep::info(const QString& projectPath)
{
    const auto bytes = AtomicFile::read(projectPath + kInfoFile);
    if (!bytes)
        return std::nullopt;
    // A record that does not decode is treated like a missing one. `prepare` then sees a project
    // not yet set up, and its test for index.html and package.json is what stops a second copy.
    try {
        const JsonReader reader(JsonReader::parseObject(*bytes, QStringLiteral("basis.json")));
        return Info{reader.string("basis"), reader.boolean("dunkel"), reader.optString("stil"), reader.optString("look"),
                    reader.optString("quelle")};
    } catch (const NubrikError&) {
        return std::nullopt;
    }
}

bool BasePrep::hasTemplateBase(const QString& projectPath)
{
    // `prepare` also records bases without a template, so a record alone does not mean yes.
    const auto base = recordedBase(info(projectPath));
    return base && DesignBases::isTemplate(*base);
}

bool BasePrep::isDark(const FunnelConfig& config)
{
    // Other tones, "beide" among them, and a missing entry count as light, which decides the kit's
    // look and the tone named to the agent.
    return depthValue(config, QStringLiteral("modus")) == QLatin1String("dunkel");
}

QJsonObject BasePrep::recipe(FunnelType type, const QString& look, const QString& motion)
{
    const MainPage main = mainPage(type);
    QJsonObject first{{"datei", "index.html"}, {"name", main.name}, {"bausteine", QJsonArray::fromStringList(main.sections)}};
    if (main.variant)
        first.insert(QLatin1String("variante"), main.variant);
    // The array takes a copy of `first`, so the variant has to be inserted before this line.
    QJsonArray pages{first};
    // `sales` and `biolink` stay at one page; the other types in the table get this second one.
    if (main.thanks)
        pages.append(QJsonObject{{"datei", "danke/index.html"},
                                 {"name", "Danke"},
                                 {"titel", "seite.titel_danke"},
                                 {"bausteine", QJsonArray{"nav-danke", "dank", "fuss"}}});
    return {{"v", 3},           {"id", rawValue(type)}, {"name", FunnelTypes::title(type)}, {"inhalt", "muster"},
            {"look", look},     {"motion", motion},     {"seiten", pages}};
}

// The refusals come before the first copied file, so a warning from them leaves the project folder
// as it was. Only the warning about the build arrives with the base already in place.
std::optional<QString> BasePrep::prepare(const FunnelConfig& config, const QString& dir,
                                         const DesignBases::ToolFinder& find)
{
    const DesignBase base = DesignBases::of(config);
    // A repeated call for the same base returns here without installing or building again. Another
    // base is refused, because its files would mix with those of the first.
    if (const auto earlier = info(dir)) {
        if (earlier->basis == rawValue(base))
            return std::nullopt;
        // A recorded value that no longer decodes has no title and is shown as it stands in the
        // file.
        const auto known = recordedBase(earlier);
        return QStringLiteral("Die Design-Grundlage ist schon eingerichtet (%1); eine andere wird nicht nachträglich "
                              "eingespielt.")
            .arg(known ? DesignBases::title(*known) : earlier->basis);
    }
    const bool dark = isDark(config);
    const auto kind = styleKind(config);
    // The values follow the member order of `Info`. `look` and `quelle` stay empty until a
    // template base fills them further down.
    Info made{rawValue(base), dark, kind ? std::optional(kind->id) : std::nullopt, std::nullopt, std::nullopt};
    // Such a base brings no files, but it is recorded all the same, so a later change to another
    // base is refused above as well.
    if (!DesignBases::isTemplate(base)) {
        writeRecord(made, dir);
        return std::nullopt;
    }
    // Only `fromKit` is given this path, but a demo needs node too, since npm runs on it.
    const auto node = find(QStringLiteral("node"));
    if (!node || !DesignBases::available(base, find))
        return kNotHere;
    // Copying skips existing files, so a template put over a site would leave a mix of both.
    // Either of the two files is taken as the sign of a site.
    if (AtomicFile::entryExists(dir + QStringLiteral("/index.html"))
        || AtomicFile::entryExists(dir + QStringLiteral("/package.json")))
        return kSiteThere;
    // The dereference relies on `available` having answered yes above.
    const QString source = *DesignBases::folder(base);
    made.quelle = source;
    std::optional<QString> warning;
    if (base == DesignBase::bausteine) {
        // Without a style kind the first one's look and motion serve.
        const StyleKind style = kind.value_or(StyleKind::all().first());
        // Set before the call because `fromKit` dereferences it. A style taken by default is not
        // entered in `stil`, which keeps only what was chosen.
        made.look = dark ? style.dark : style.light;
        warning = fromKit(config, *node, source, made, style.motion, dir);
    } else {
        warning = fromDemo(source, dir);
    }
    if (warning)
        return warning;
    // Written before the build, so a build that fails still leaves the base on record: the next
    // call does not copy again, and the warning says that the agent makes up for the build.
    writeRecord(made, dir);
    return installAndBuild(dir, find);
}

QString BasePrep::notes(BuildStep step, const QString& projectPath)
{
    const auto record = info(projectPath);
    const auto base = recordedBase(record);
    // A base can only come from a record, so past this line `record` holds a value and is
    // dereferenced without another test.
    if (!base || !DesignBases::isTemplate(*base))
        return {};
    QStringList lines{
        QStringLiteral("### Design-Grundlage: ") + DesignBases::title(*base),
        QStringLiteral("Im Projekt liegt bereits eine fertige Premium-Grundlage (Vite, Quelltext im Projektordner, gebaut "
                       "in dist/). Sie ist der Qualitätsmaßstab: Aufbau, Bewegung und Niveau erhalten, nicht durch eine "
                       "einfachere Eigenentwicklung ersetzen und keine zweite HTML-Seite daneben bauen. VORLAGE-REGELN.md "
                       "gilt. Nach jeder Änderung `npm run build`; geprüft wird dist/. Grundton: %1.")
            .arg(record->dunkel ? QStringLiteral("dunkel") : QStringLiteral("hell"))};
    lines << baseLines(*base, record->dunkel) << stepLine(step);
    // The line breaks at both ends set the section off from the prompt text around it.
    return QLatin1Char('\n') + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString BasePrep::brief(const FunnelConfig& config)
{
    const auto filled = [&](const char* key) { return Text::nonEmpty(depthValue(config, QLatin1String(key))); };
    // These three entries decide whether there is anything to say; a design prompt alone does not
    // bring up the section.
    if (!filled("basis") && !filled("modus") && !filled("stilart"))
        return {};
    const DesignBase base = DesignBases::of(config);
    QString out = QStringLiteral("- Design-Grundlage: ") + DesignBases::title(base) + QLatin1Char('\n');
    // The tone is passed on as it was entered, and only "beide" gets an explanation, which names
    // light as the standard just as `isDark` treats it.
    if (const auto tone = filled("modus"))
        out += QStringLiteral("- Grundton: ") + *tone
               + (*tone == QLatin1String("beide") ? QStringLiteral(" (hell ist Standard, dazu ein sichtbarer Umschalter; "
                                                                    "beide Fassungen gleich gut gestaltet)")
                                                  : QString())
               + QLatin1Char('\n');
    // An entry that matches no style kind adds no line.
    if (const auto kind = styleKind(config))
        out += QStringLiteral("- Stilart „%1“ (%2) Regeln: %3\n").arg(kind->name, kind->feel, kind->rules);
    const auto prompt = filled("designprompt");
    // The prompt counts only while its base is the chosen one, so a text left over under another
    // base does not reach the briefing.
    if (base == DesignBase::prompt && prompt) {
        out += QStringLiteral("- Design-Prompt (verbindlich für den Look, nicht für Fakten):\n");
        // The quote mark is set on each line, so that a long prompt stays one quote under its
        // heading. Empty lines are dropped: "a", a blank line and "b" become two quoted lines.
        for (const QString& line : prompt->split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out += QStringLiteral("  > ") + line + QLatin1Char('\n');
    }
    return out;
}

QStringList BasePrep::leftovers(const QString& projectPath)
{
    const auto record = info(projectPath);
    const auto base = recordedBase(record);
    if (!base || !DesignBases::isTemplate(*base))
        return {};
    const auto site = QualityCheck::siteDir(projectPath);
    // Only a build folder of its own inside the project is searched. If the site were the project
    // folder itself, sources and notes would be scanned as if they were built pages. `cleanPath`
    // makes "x/" and "x" compare as equal.
    if (!site || QDir::cleanPath(*site) == QDir::cleanPath(projectPath) || QualityCheck::siteOutside(projectPath))
        return {};
    const auto briefingBytes = AtomicFile::read(projectPath + QStringLiteral("/BRIEFING.md"));
    // A missing briefing, or one that is not valid UTF-8, counts as empty, so it excuses none of
    // the sample texts.
    const QString briefing = Text::strictUtf8(briefingBytes.value_or(QByteArray())).value_or(QString()).toLower();
    const QStringList files = SiteScan::entries(*site);
    QStringList findings = textFindings(*base, *site, files, briefing);
    // Pictures are compared only for demos, against the folder recorded in `quelle`. A briefing
    // that names the demo's brand turns this off; it is in lower case here, and so is the word
    // searched for.
    if (*base != DesignBase::bausteine && record->quelle && !briefing.contains(QLatin1String("kalmora")))
        if (const auto images = imageFinding(*record->quelle, *site))
            findings << *images;
    return findings;
}
