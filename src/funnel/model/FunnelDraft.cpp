/*
 * Holds the one funnel document the builder works on and keeps it on disk. Edits go through
 * setConfig, which replaces the document, restarts a delay timer and emits changed; when the timer
 * fires, a copy goes to the shared SerialWriter. Opening, restoring and resetting swap the whole
 * document through replace, after parking a named, unfinished draft in a file of its own. The
 * touched flag decides whether the project folder still follows the name, so each swap sets it
 * anew. While persist is off, neither the draft nor a parked copy is written.
 */
#include "FunnelDraft.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/IsoDate.h"
#include "core/JsonWriter.h"
#include "core/NubrikError.h"
#include "core/SerialWriter.h"
#include "core/Text.h"
#include "core/UuidText.h"
#include "ui/DashboardSelection.h"
#include "projects/FrameworkStore.h"
#include "projects/PremiumStore.h"
#include "projects/DesignBase.h"
#include "funnel/model/BusinessProfile.h"
#include "funnel/model/FunnelFamily.h"
#include "projects/FunnelPresets.h"
#include "projects/FunnelType.h"
#include "ui/FolderCheck.h"
#include "funnel/scan/FunnelHack.h"
#include "funnel/scan/FunnelScanResult.h"
#include "records/Project.h"
#include "projects/ProjectRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace {
const QString kAngebot = QStringLiteral("{angebot}");
// Stands in for a missing offer and is also how setType recognises an opener written before there
// was an offer.
const QString kNoOffer = QStringLiteral("dein Angebot");
// The trailing dash matters: it keeps the running draft, "funnel-entwurf.json", out of the list of
// parked ones.
const QString kStashPrefix = QStringLiteral("funnel-entwurf-");

// The answers that describe one audience; a variant for another one starts without them.
const QStringList kAudienceKeys{"problem", "versucht", "einwaende", "nichtfuer", "quelle", "einstieg", "nachfragen"};

// An unreadable file, JSON that is not an object and a document that fromJson rejects all give
// nothing, so callers need a single check.
std::optional<FunnelConfig> decode(const QString& path)
{
    const auto bytes = AtomicFile::read(path);
    if (!bytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject())
        return std::nullopt;
    try {
        return FunnelConfig::fromJson(document.object());
    } catch (const NubrikError&) {
        return std::nullopt;
    }
}

QString opener(FunnelType type, const QString& offerName)
{
    return FunnelTypes::whatsappText(type).replace(kAngebot, offerName);
}

// A missing file reads as empty text, so a search in it finds nothing and needs no special case.
QString readText(const QString& path)
{
    return QString::fromUtf8(AtomicFile::read(path).value_or(QByteArray()));
}

// The text under "## <heading>" up to the next "## " heading; empty while it is still open.
QString section(const QString& text, const QString& heading)
{
    // The line feed is part of the mark, so "Mein Angebot" does not match a heading "Mein Angebot
    // 2". From "## Mein Angebot\nKurs\n\n## Meine Zielgruppe" the body runs up to the line feed
    // before the next heading and is trimmed to "Kurs".
    const QString mark = QStringLiteral("## ") + heading + QLatin1Char('\n');
    const qsizetype start = text.indexOf(mark);
    if (start < 0)
        return {};
    const qsizetype from = start + mark.size();
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), from);
    const QString body = text.mid(from, end < 0 ? -1 : end - from).trimmed();
    return body.startsWith(QStringLiteral("(noch offen")) ? QString() : body;
}

// An empty slug gives an empty folder instead of a path under the project root.
QString defaultFolder(const QString& slug)
{
    return slug.isEmpty() ? QString() : ProjectRoot::folder(slug);
}

// Categories not named here become a website.
FunnelType typeOfCategory(const QString& kategorie)
{
    if (kategorie == QLatin1String("leadpage"))
        return FunnelType::freebie;
    if (kategorie == QLatin1String("funnel"))
        return FunnelType::webinar;
    if (kategorie == QLatin1String("shop") || kategorie == QLatin1String("mitglieder"))
        return FunnelType::sales;
    return FunnelType::website;
}
}

FunnelDraft& FunnelDraft::shared()
{
    static FunnelDraft draft;
    return draft;
}

QString FunnelDraft::file()
{
    return AppHome::supportDir() + QStringLiteral("/funnel-entwurf.json");
}

FunnelDraft::FunnelDraft(QObject* parent)
    : QObject(parent)
{
    const auto stored = decode(file());
    // A stored document at step 6 or later is finished, as in hasDraft, and the builder starts
    // with a fresh one instead.
    if (stored && stored->step <= 5) {
        document = *stored;
        // The flag itself is not stored. A loaded draft counts as touched, so typing in the name
        // does not move a folder chosen before the restart.
        touched = true;
    } else {
        document = fresh();
    }
    saveTimer.setSingleShot(true);
    saveTimer.setInterval(kSaveDelayMs);
    connect(&saveTimer, &QTimer::timeout, this, &FunnelDraft::writeDraft);
    // Writes a change still waiting for the timer when the app quits within the delay.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &FunnelDraft::saveNow);
}

void FunnelDraft::setConfig(const FunnelConfig& next)
{
    document = next;
    scheduleSave();
    Q_EMIT changed();
}

// No value removes the answer, whereas an empty text is stored as an answer. Afterwards the map
// exists even if it is empty.
void FunnelDraft::setDepth(const QString& key, const std::optional<QString>& value)
{
    FunnelConfig next = document;
    QMap<QString, QString> depth = next.depth.value_or(QMap<QString, QString>());
    if (value)
        depth.insert(key, *value);
    else
        depth.remove(key);
    next.depth = depth;
    setConfig(next);
}

void FunnelDraft::setFolderTouched(bool value)
{
    touched = value;
    Q_EMIT changed();
}

void FunnelDraft::setLastResult(const std::optional<FunnelWriter::Result>& value)
{
    result = value;
    Q_EMIT changed();
}

void FunnelDraft::setMessage(const std::optional<QString>& value)
{
    note = value;
    Q_EMIT changed();
}

// A document without a name does not count, so stash passes over it and begin replaces it.
bool FunnelDraft::hasDraft() const
{
    return !document.project.name.isEmpty() && document.step < 6;
}

void FunnelDraft::begin()
{
    if (hasDraft())
        setMessage(QStringLiteral("Dein angefangener Entwurf. Für einen neuen: Menü „Funnel“ → Neuer Funnel."));
    else
        reset();
    DashboardSelection::shared().setItem(SidebarItem(SidebarItem::Kind::funnelBuilder));
}

// Starting a running timer begins its delay again, so a burst of keystrokes leads to one write
// after the last of them.
void FunnelDraft::scheduleSave()
{
    if (persist)
        saveTimer.start();
}

void FunnelDraft::saveNow()
{
    // The running timer is the sign of an unsaved change; without it there is nothing to write.
    if (!saveTimer.isActive())
        return;
    saveTimer.stop();
    writeDraft();
}

void FunnelDraft::writeDraft()
{
    if (!persist)
        return;
    // The writer gets its own copy of the document, so edits made before it runs do not mix into
    // the file.
    SerialWriter::shared().write(
        file(),
        [copy = document] {
            AppHome::ensureSupportDir();
            return JsonWriter::pretty(copy.toJson());
        },
        nullptr, {}, AtomicFile::kPrivate);
}

// With the slug "mein-kurs" and an id starting "3f2a9c" the name is
// "funnel-entwurf-mein-kurs-3f2a9c.json". Parking the same draft again under the same name
// overwrites its earlier copy, while the id part separates drafts that share a name.
QString FunnelDraft::stashName(const FunnelConfig& draft)
{
    // The id comes from files: only its plain characters may reach the file name.
    QString id = draft.id.left(6);
    id.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    return kStashPrefix + FunnelWriter::slug(draft.project.name) + QLatin1Char('-') + id + QStringLiteral(".json");
}

void FunnelDraft::stash()
{
    if (!persist || !hasDraft())
        return;
    SerialWriter::shared().write(
        QFileInfo(file()).dir().filePath(stashName(document)),
        [copy = document] {
            AppHome::ensureSupportDir();
            return JsonWriter::write(copy.toJson(), {.indented = false, .escapeSlash = true});
        },
        nullptr, {}, AtomicFile::kPrivate);
}

QList<QFileInfo> FunnelDraft::stashed()
{
    // A draft parked a moment ago may still wait in the writer.
    SerialWriter::shared().flush();
    const QDir folder = QFileInfo(file()).dir();
    QList<QFileInfo> parked = folder.entryInfoList({kStashPrefix + QLatin1Char('*')},
                                                   QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    // A file without a valid time gets the smallest number and so sorts behind all dated ones.
    const auto age = [](const QFileInfo& info) {
        const QDateTime modified = info.lastModified();
        return modified.isValid() ? modified.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    };
    // Newest first; files with equal times keep the order of the directory listing.
    std::stable_sort(parked.begin(), parked.end(),
                     [&](const QFileInfo& a, const QFileInfo& b) { return age(a) > age(b); });
    return parked;
}

// Emits no signal, so callers follow it with setMessage or emit changed themselves; otherwise the
// interface would keep showing the old document. The last build result is dropped because it
// belongs to the previous document.
void FunnelDraft::replace(const FunnelConfig& next, bool folderFollowsName)
{
    document = next;
    touched = !folderFollowsName;
    result.reset();
    scheduleSave();
}

void FunnelDraft::restore(const QString& path)
{
    // Read before anything is changed: an unreadable file leaves the current draft in place.
    const auto parked = decode(path);
    if (!parked) {
        setMessage(QStringLiteral("Entwurf ließ sich nicht lesen."));
        return;
    }
    stash();
    replace(*parked, false);
    setMessage(QStringLiteral("Entwurf „%1“ geöffnet.").arg(parked->project.name));
}

void FunnelDraft::reset()
{
    // Has to come before the swap, since it parks whatever document is current.
    stash();
    replace(fresh(), true);
    setMessage(std::nullopt);
}

void FunnelDraft::duplicate()
{
    FunnelConfig copy = document;
    // The new id makes the copy a document of its own: open and stashName tell drafts apart by it.
    copy.id = UuidText::lower(QUuid::createUuid());
    copy.createdAt = IsoDate::format(QDateTime::currentDateTimeUtc());
    copy.updatedAt = copy.createdAt;
    copy.project.name += QStringLiteral(" Kopie");
    copy.project.slug = FunnelWriter::slug(copy.project.name);
    copy.project.folder = ProjectRoot::folder(copy.project.slug);
    copy.step = 1;
    replace(copy, true);
    setMessage(QStringLiteral("Kopie angelegt. Ordner und Name kannst du jetzt anpassen."));
}

void FunnelDraft::variant()
{
    // Both values are taken first because duplicate replaces the document, after which the
    // source's name and folder are gone.
    const QString sourceFolder = document.project.folder;
    const QString sourceName = document.project.name;
    duplicate();
    FunnelConfig copy = document;
    QMap<QString, QString> depth = copy.depth.value_or(QMap<QString, QString>());
    for (const QString& key : kAudienceKeys)
        depth.remove(key);
    // An empty folder would be looked up relative to wherever the app runs.
    const bool family = !sourceFolder.isEmpty() && FunnelFamily::hasDesign(sourceFolder);
    // The source folder is recorded as an answer; FunnelBuild needs it to be filled before it
    // marks the design step as done.
    if (family)
        depth.insert(QStringLiteral("familie"), sourceFolder);
    copy.depth = depth;
    copy.content.audience.clear();
    copy.content.outcome.clear();
    // Built from the source's name, so "Kurs" becomes "Kurs Variante" and not "Kurs Kopie
    // Variante". Slug and folder are derived again to match.
    copy.project.name = sourceName + QStringLiteral(" Variante");
    copy.project.slug = FunnelWriter::slug(copy.project.name);
    copy.project.folder = ProjectRoot::folder(copy.project.slug);
    copy.step = 3;
    // Assigned directly because duplicate has already let the folder follow the name and cleared
    // the last result. The setMessage call at the end emits the signal.
    document = copy;
    scheduleSave();
    QString text = QStringLiteral("Variante von „%1“: Beschreib jetzt nur die neue Zielgruppe.").arg(sourceName);
    if (family)
        text += QStringLiteral(" Das Design wird übernommen.");
    setMessage(text);
}

void FunnelDraft::setName(const QString& name)
{
    FunnelConfig next = document;
    next.project.name = name;
    next.project.slug = FunnelWriter::slug(name);
    // A folder the user picked stays, even though the slug changes with the name.
    if (!touched)
        next.project.folder = defaultFolder(next.project.slug);
    QString& logo = next.brand.logo.generator.text;
    const QString typedOneMore = Text::leftCharacters(name, std::max(0, Text::characterCount(name) - 1));
    // The logo text follows the name while it is empty or a beginning of it: with "Kur" in the
    // logo and "Kurs" as the name it becomes "Kurs". A text of the user's own, such as "KA", is
    // kept.
    if (logo.isEmpty() || (!name.isEmpty() && logo == typedOneMore) || name.startsWith(logo))
        logo = name;
    setConfig(next);
}

void FunnelDraft::setType(FunnelType type)
{
    const QString raw = rawValue(type);
    // Choosing the current type again must not reset the pages, which may have been edited since.
    if (document.funnel.type == raw)
        return;
    FunnelConfig next = document;
    // Worked out while the document still has the old type, to tell whether the user changed the
    // opener.
    const QString oldOpener = opener(document.funnelType(), offerName());
    next.funnel.type = raw;
    next.funnel.pages = FunnelTypes::defaultPages(type);
    QString& text = next.content.whatsappText;
    // An empty opener, the untouched suggestion of the old type, or a text still containing "dein
    // Angebot" is replaced. An opener in the user's own words survives the change of type.
    if (text.isEmpty() || text == oldOpener || text.contains(kNoOffer))
        text = opener(type, offerName());
    setConfig(next);
}

QString FunnelDraft::offerName() const
{
    if (document.content.offer.isEmpty())
        return kNoOffer;
    const QStringList lines = document.content.offer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Empty lines are skipped: from "\nOnline-Kurs\nfür Trainer" the name is "Online-Kurs". Longer
    // lines are cut to 60 characters.
    return lines.isEmpty() ? QString() : Text::leftCharacters(lines.first(), 60);
}

void FunnelDraft::applyPalette(const Palette& palette)
{
    FunnelConfig next = document;
    // Id, mode and colours change together, so tokens.css does not pair a dark scheme with the
    // colours of a light palette.
    next.brand.paletteId = palette.id;
    next.brand.mode = palette.mode;
    next.brand.colors = palette.colors;
    setConfig(next);
}

void FunnelDraft::applyFonts(const FontPair& pair)
{
    FunnelConfig next = document;
    next.brand.fontPairId = pair.id;
    next.brand.fonts = {pair.heading, pair.body};
    next.brand.fontNote.reset();
    QString& logoFont = next.brand.logo.generator.fontFamily;
    // A logo already set in the new pair's body font keeps it; any other logo font changes to the
    // new heading font, so the logo uses a font of the pair.
    if (logoFont != pair.body.family)
        logoFont = pair.heading.family;
    setConfig(next);
}

void FunnelDraft::start(const PremiumStore::Vorlage& vorlage)
{
    reset();
    FunnelConfig next = document;
    next.start.source = QStringLiteral("template");
    next.start.templateId = vorlage.slug;
    next.start.templateTitle = vorlage.titel;
    // Stored before setType, which works on the current document and would otherwise lose the
    // template's details.
    setConfig(next);
    setType(typeOfCategory(vorlage.kategorie));
    // Read again because setType has put new pages and perhaps a new opener into the document.
    next = document;
    next.step = 1;
    setConfig(next);
}

void FunnelDraft::start(const Project& funnelHack)
{
    if (const auto scan = FunnelScanResult::load(funnelHack.path + QStringLiteral("/funnelhack"))) {
        reset();
        // A readable scan supplies the whole config. The reset before it parks the earlier draft,
        // and the folder then no longer follows the name.
        replace(FunnelHack::builderConfig(*scan, funnelHack), false);
        Q_EMIT changed();
        return;
    }
    reset();
    FunnelConfig next = document;
    next.start.source = QStringLiteral("funnelHack");
    next.start.funnelHackFolder = funnelHack.path;
    static const QRegularExpression model(QStringLiteral("Vorbild: (\\S+)"));
    const QRegularExpressionMatch found = model.match(readText(funnelHack.path + QStringLiteral("/CLAUDE.md")));
    // The match starts with "Vorbild: ", which is nine characters long, so the rest is the address
    // up to the next white space.
    if (found.hasMatch())
        next.start.funnelHackUrl = found.captured(0).mid(9);
    setConfig(next);
    // The reset made the folder follow the name, so this call also derives a folder; the lines
    // below replace it with the project's existing one.
    setName(QString(funnelHack.name).remove(QStringLiteral("Funnel-Hack ")));
    next = document;
    next.project.folder = funnelHack.path;
    // Without BRIEF.md offer and audience stay as they are. With it, a section that is missing or
    // still open leaves its field empty.
    if (const auto brief = AtomicFile::read(funnelHack.path + QStringLiteral("/BRIEF.md"))) {
        const QString text = QString::fromUtf8(*brief);
        next.content.offer = section(text, QStringLiteral("Mein Angebot"));
        next.content.audience = section(text, QStringLiteral("Meine Zielgruppe"));
    }
    // From here on the folder stays with the existing project when the name is edited.
    touched = true;
    setConfig(next);
}

bool FunnelDraft::open(const QString& folder)
{
    FunnelConfig loaded;
    try {
        // Reading comes first, so a failure shows its message and leaves the current draft as it
        // was.
        loaded = FunnelWriter::read(folder);
    } catch (const NubrikError& error) {
        setMessage(error.message);
        return false;
    }
    // Opening the document that is already being edited parks nothing, as both have the same id.
    if (loaded.id != document.id)
        stash();
    // Later steps are brought down to 6, the first value that hasDraft treats as finished.
    loaded.step = std::min<qint64>(loaded.step, 6);
    replace(loaded, false);
    setMessage(QStringLiteral("Geöffnet: ") + FolderCheck::display(folder));
    return true;
}

FunnelConfig FunnelDraft::fresh()
{
    FunnelConfig draft;
    draft.tech.agent = rawValue(standardAgent());
    draft.content.whatsappText = opener(FunnelType::freebie, kNoOffer);
    draft.brand.paletteId = QStringLiteral("auto");
    draft.brand.logo.mode = QStringLiteral("none");
    // An empty map instead of none, so the check for "basis" further down has a map to look into.
    draft.depth = QMap<QString, QString>();
    if (persist)
        BusinessProfile::fill(draft, BusinessProfile::load());
    // Noted when the draft is created; startPrompt later decides by it whether to name the skills.
    draft.tech.framework = FrameworkStore::shared().installedVersion().has_value();
    // Runs after the business profile is filled in, so a "basis" answer that is already there is
    // not overwritten.
    if (DesignBases::available(DesignBase::bausteine) && !draft.depth->contains(QStringLiteral("basis")))
        draft.depth->insert(QStringLiteral("basis"), QStringLiteral("bausteine"));
    return draft;
}
