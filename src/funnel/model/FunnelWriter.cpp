/*
 * Turns a funnel document into the files of a project folder and reads one back from there.
 * `write` checks the folder, makes the copy to store, builds the generated files in memory and
 * then puts them on disk through one `Writer`, which collects the written and skipped paths.
 * Copied design, fonts and material go in between the brand files and the documents, and
 * funnel-builder.json goes last. `plannedFiles` and `conflicts` work out the generated paths
 * without making any contents, so a change to the set of files has to be made on both sides.
 */
#include "FunnelWriter.h"
#include "agents/AgentEnv.h"
#include "core/AtomicFile.h"
#include "core/IsoDate.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "core/Text.h"
#include "projects/FrameworkStore.h"
#include "funnel/assist/ArtDirection.h"
#include "funnel/assist/FontFetch.h"
#include "funnel/model/FunnelBriefing.h"
#include "funnel/model/FunnelDocuments.h"
#include "funnel/model/FunnelFamily.h"
#include "ui/FolderCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace {
const QString kFileName = QStringLiteral("funnel-builder.json");

// A file of another format or a later version is refused before strict decoding, so that a
// renamed key there does not show as a decoding error.
bool isForeignOrNewer(const QJsonObject& json)
{
    // Only a value of the right type can refuse the file here. A missing or wrongly typed schema
    // or version passes and is left to `FunnelConfig::fromJson`.
    const QJsonValue schema = json.value(QLatin1String("schema"));
    const QJsonValue version = json.value(QLatin1String("version"));
    return (schema.isString() && schema.toString() != QLatin1String(FunnelConfig::kSchema))
           || (version.isDouble() && version.toDouble() > FunnelConfig::kVersion);
}
}

NubrikError FunnelWriter::err(const QString& message)
{
    return NubrikError(QStringLiteral("Funnel-Builder"), 1, message);
}

QByteArray FunnelWriter::configJSON(const FunnelConfig& config, bool folderTilde)
{
    // The folder is shortened on a copy, so the caller keeps its own path. `read` reverses the
    // change by expanding the folder again.
    FunnelConfig copy = config;
    if (folderTilde)
        copy.project.folder = FolderCheck::display(copy.project.folder);
    return JsonWriter::write(copy.toJson(), {.indented = true, .escapeSlash = false});
}

FunnelConfig FunnelWriter::read(const QString& folder)
{
    const QString path = FolderCheck::expand(folder) + u'/' + kFileName;
    QFile file(path);
    // A directory with this name gets the same message as a file that is missing or cannot be
    // opened.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw err(QStringLiteral("Keine funnel-builder.json in %1.").arg(FolderCheck::display(folder)));
    const QJsonObject json = JsonReader::parseObject(file.readAll(), kFileName);
    if (isForeignOrNewer(json))
        throw err(QStringLiteral("Diese funnel-builder.json stammt aus einer neueren Version."));
    FunnelConfig config = FunnelConfig::fromJson(json);
    config.project.folder = FolderCheck::expand(config.project.folder);
    return config;
}

QList<FunnelLogoFiles::File> FunnelWriter::logoFiles(const FunnelConfig& config)
{
    return FunnelLogoFiles::of(config);
}

namespace {
const QString kBriefing = QStringLiteral("BRIEFING.md");
const QString kFunnel = QStringLiteral("FUNNEL.md");
const QString kStartPrompt = QStringLiteral("START-PROMPT.md");
const QString kAgents = QStringLiteral("AGENTS.md");
const QString kClaude = QStringLiteral("CLAUDE.md");
const QString kBrandJson = QStringLiteral("brand/brand.json");
const QString kTokens = QStringLiteral("brand/tokens.css");
// Counted in decimal megabytes, and the check is "larger than": a file of exactly 20,000,000 bytes
// still passes.
constexpr qint64 kMaxImageBytes = 20 * 1000 * 1000;
constexpr double kSetupTimeout = 60;

// Compared with the lower-cased suffix, so entries must be lower case and without the dot. SVG is
// accepted for a logo but not for a portrait.
const QStringList kLogoExtensions{"svg", "png", "jpg", "jpeg", "webp"};
const QStringList kPortraitExtensions{"jpg", "jpeg", "png", "webp"};

bool paletteIsOpen(const FunnelConfig& config)
{
    // With "auto" there are no fixed colours to store, so brand.json and tokens.css are left out.
    // `brandFiles` and `plannedFiles` both ask here and so stay in step.
    return config.brand.paletteId == QLatin1String("auto");
}

bool hasPortrait(const FunnelConfig& config)
{
    return config.brand.portraitFile && !config.brand.portraitFile->isEmpty();
}

// The bytes of a picture the user chose; documents also come from others' folders, so only
// image files of a sane size are read.
QByteArray readImage(const QString& given, const QStringList& extensions)
{
    const QString shown = FolderCheck::display(given);
    const QFileInfo info(FolderCheck::expand(given));
    if (!info.exists())
        throw FunnelWriter::err(QStringLiteral("Datei nicht gefunden: ") + shown);
    // The kind of file is judged by its last suffix alone: "Logo.v2.PNG" counts as "png". A
    // missing file was reported above, so that the user can tell the two cases apart.
    if (!info.isFile() || info.size() > kMaxImageBytes || !extensions.contains(info.suffix().toLower()))
        throw FunnelWriter::err(QStringLiteral("Keine Bilddatei: ") + shown);
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        throw FunnelWriter::err(QStringLiteral("Datei nicht gefunden: ") + shown);
    return file.readAll();
}

QList<FunnelWriter::File> brandFiles(const FunnelConfig& written)
{
    QList<FunnelWriter::File> out;
    // An entry without bytes stands for the user's uploaded logo, which is read only now. The
    // dereference relies on `uploadFile` being set whenever `FunnelLogoFiles::of` returns such an
    // entry.
    for (const FunnelLogoFiles::File& logo : FunnelLogoFiles::of(written))
        out.append({logo.path, logo.bytes ? *logo.bytes : readImage(*written.brand.logo.uploadFile, kLogoExtensions)});
    if (hasPortrait(written))
        out.append({FunnelDocuments::portraitPath(written), readImage(*written.brand.portraitFile, kPortraitExtensions)});
    if (!paletteIsOpen(written)) {
        out.append({kBrandJson, FunnelDocuments::brandJSON(written)});
        out.append({kTokens, FunnelDocuments::tokensCSS(written).toUtf8()});
    }
    return out;
}

QList<FunnelWriter::File> documentFiles(const FunnelConfig& written)
{
    QList<FunnelWriter::File> out{
        {kBriefing, FunnelBriefing::briefing(written).toUtf8()},
        {kFunnel, FunnelDocuments::funnelMD(written).toUtf8()},
        {kStartPrompt, FunnelDocuments::startPrompt(written).toUtf8()},
    };
    // With a framework, these two files are left to its setup; `runSetup` takes the presence of
    // AGENTS.md as the sign that the script worked.
    if (!written.tech.framework) {
        out.append({kAgents, FunnelDocuments::agentsMD(written).toUtf8()});
        out.append({kClaude, FunnelDocuments::claudeMD().toUtf8()});
    }
    // This must stay the last entry, because `write` splits it off by position and stores it after
    // the framework's setup.
    out.append({kFileName, FunnelWriter::configJSON(written, true)});
    return out;
}

// A reader never sees half a file, and a link in the target's place is replaced rather than
// followed. Not flushed to disk, since a build can be repeated any time.
void storeAtomically(const QString& folder, const QString& relative, const QByteArray& bytes)
{
    // A returned value is the reason for a failure; an empty optional means the file is in place.
    if (const auto why = AtomicFile::replaceEntry(folder + u'/' + relative, bytes))
        throw FunnelWriter::err(QStringLiteral("„%1“ konnte nicht geschrieben werden: %2").arg(relative, *why));
}

// The write rule and the lists it keeps.
class Writer {
public:
    Writer(const QString& folder, bool overwrite) : result{folder, {}, {}, std::nullopt}, overwrite(overwrite) {}

    void store(const QList<FunnelWriter::File>& files)
    {
        for (const FunnelWriter::File& file : files) {
            // The project's own document ignores `overwrite`, so each run stores its current
            // state. A path enters `written` only after the store succeeded, since
            // `storeAtomically` throws otherwise. The lists grow over several calls, which lets
            // `write` store in stages.
            if (overwrite || file.path == kFileName || !AtomicFile::entryExists(result.folder + u'/' + file.path)) {
                storeAtomically(result.folder, file.path, file.bytes);
                result.written.append(file.path);
            } else {
                result.skipped.append(file.path);
            }
        }
    }

    FunnelWriter::Result result;

private:
    bool overwrite;
};

// A folder of the project that is a link would carry the write elsewhere.
void refuseLinkedFolder(const QString& folder, const QString& name)
{
    // A folder that does not exist yet passes, because it is not a link and is created later.
    if (QFileInfo(folder + u'/' + name).isSymLink())
        throw FunnelWriter::err(
            QStringLiteral("Der Ordner „%1“ im Projektordner ist ein Verweis. Ersetze ihn durch einen echten Ordner; "
                           "es wurde nichts geschrieben.")
                .arg(name));
}

// Any part starting with "." (also ".." and hidden folders) keeps the path out of the copy.
bool isHiddenPath(const QString& path)
{
    // Only a leading dot counts: "/home/a/.config/x" is hidden, "/home/a/plan.v2.pdf" is not.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(), [](const QString& part) { return part.startsWith(u'.'); });
}

// The customer's files named in "material", copied once; existing copies are never replaced.
void copyMaterial(const FunnelConfig& written, const QString& folder)
{
    // The answer holds one path per line; without `depth` the text is empty and the loop does not
    // run.
    const QString lines = written.depth ? written.depth->value(QStringLiteral("material")) : QString();
    for (const QString& line : lines.split(u'\n', Qt::SkipEmptyParts)) {
        const QString given = FolderCheck::expand(line);
        // Cleaning also drops a trailing slash, so "/a/docs/" still yields the file name "docs"
        // below. The hidden check has to use `given`, since cleaning resolves "..": "/a/../b"
        // would become "/b" and pass.
        const QString source = QDir::cleanPath(given);
        if (!QDir::isAbsolutePath(given) || isHiddenPath(given) || !QFileInfo::exists(source))
            continue;
        const QString material = folder + QStringLiteral("/material");
        // Created inside the loop, so a project without usable material gets no empty folder.
        QDir().mkpath(material);
        // Only the last part of the name is kept. Of "/a/plan.pdf" and "/b/plan.pdf" the first one
        // listed is copied, and the second then finds its target taken.
        const QString target = material + u'/' + QFileInfo(source).fileName();
        if (!AtomicFile::entryExists(target))
            FunnelFamily::copyEntry(source, target);
    }
}

void copyFamilyDesign(const FunnelConfig& written, const QString& folder)
{
    // A missing `depth` and an empty answer are treated alike: nothing is copied.
    const auto source = Text::nonEmpty(written.depth ? written.depth->value(QStringLiteral("familie")) : QString());
    if (source)
        FunnelFamily::copyDesign(FolderCheck::expand(*source), folder);
}

// Judges a user-perceived character by its first code point, so a letter followed by combining
// marks still counts as a letter. The cluster must not be empty; `slug` passes non-empty slices
// only.
bool isLetterOrNumber(QStringView cluster)
{
    const char32_t first = cluster.size() > 1 && cluster[0].isHighSurrogate()
                               ? QChar::surrogateToUcs4(cluster[0], cluster[1])
                               : cluster[0].unicode();
    return QChar::isLetterOrNumber(first);
}
}

QString FunnelWriter::slug(const QString& name)
{
    // Lowering the case first lets the replacements below cover "Ä", "Ö" and "Ü" as well.
    QString lower = name.toLower();
    lower.replace(u'ä', QLatin1String("ae")).replace(u'ö', QLatin1String("oe")).replace(u'ü', QLatin1String("ue"));
    lower.replace(u'ß', QLatin1String("ss"));
    QString mapped;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    while (start < lower.size()) {
        const qsizetype end = clusters.toNextBoundary();
        const QStringView cluster = QStringView(lower).mid(start, end - start);
        mapped += isLetterOrNumber(cluster) ? cluster.toString() : QStringLiteral("-");
        start = end;
    }
    // Splitting and joining shrinks runs of "-" and drops them at both ends: "a & b" is mapped to
    // "a---b" and becomes "a-b". A name without letters or numbers gives an empty slug.
    return Text::leftCharacters(mapped.split(u'-', Qt::SkipEmptyParts).join(u'-'), 50);
}

FunnelConfig FunnelWriter::writtenDocument(const FunnelConfig& config, const QDateTime& now)
{
    FunnelConfig written = config;
    // A slug that is already set is kept, so renaming the project later does not change it.
    if (written.project.slug.isEmpty())
        written.project.slug = slug(written.project.name);
    written.updatedAt = IsoDate::format(now);
    written.step = 6;
    written.brand.logo.files = FunnelLogoFiles::paths(written);
    return written;
}

FunnelWriter::Files FunnelWriter::files(const FunnelConfig& written)
{
    return {brandFiles(written), documentFiles(written)};
}

FunnelWriter::Result FunnelWriter::write(const FunnelConfig& config, bool overwrite, bool runFramework,
                                         const QDateTime& now)
{
    const QString folder = FolderCheck::expand(config.project.folder);
    // Without this check the paths below would begin at the root of the file system, as in
    // "/brand".
    if (folder.isEmpty())
        throw err(QStringLiteral("Kein Projektordner gewählt."));
    refuseLinkedFolder(folder, QStringLiteral("brand"));
    refuseLinkedFolder(folder, QStringLiteral("material"));
    const FunnelConfig written = writtenDocument(config, now);
    // Images are read and all generated contents made before the first folder is created, so a
    // missing picture stops the write with the disk untouched.
    const Files made = files(written);
    if (!QDir().mkpath(folder + QStringLiteral("/brand")))
        throw err(QStringLiteral("Der Ordner „%1/brand“ konnte nicht angelegt werden.").arg(FolderCheck::display(folder)));

    Writer writer(folder, overwrite);
    writer.store(made.brand);
    copyFamilyDesign(written, folder);
    if (runFramework)
        FontFetch::install(ArtDirection::families(written), folder);
    copyMaterial(written, folder);
    // The framework's setup must find the project's own documents but not yet its last file.
    const QList<File> last{made.documents.last()};
    // Without a framework there are six documents: five are stored here, and the sixth,
    // funnel-builder.json, follows below.
    writer.store(made.documents.mid(0, made.documents.size() - 1));
    // The log stays absent unless all three conditions hold. A store preparation that fails with a
    // `NubrikError` comes back as text, so the last file is still written.
    if (written.tech.framework && runFramework && FrameworkStore::shared().installedVersion())
        writer.result.frameworkLog = runSetup(folder);
    writer.store(last);
    return writer.result;
}

QStringList FunnelWriter::plannedFiles(const FunnelConfig& config)
{
    // The conditions below must mirror those in `brandFiles` and `documentFiles`. Copied design,
    // fonts and material are not listed, so `conflicts` does not report them either.
    QStringList planned{kBriefing, kFunnel, kStartPrompt, kFileName};
    if (!paletteIsOpen(config))
        planned << kBrandJson << kTokens;
    planned << FunnelLogoFiles::paths(config);
    if (hasPortrait(config))
        planned << FunnelDocuments::portraitPath(config);
    if (!config.tech.framework)
        planned << kAgents << kClaude;
    return planned;
}

QStringList FunnelWriter::conflicts(const FunnelConfig& config)
{
    const QString folder = FolderCheck::expand(config.project.folder);
    QStringList existing;
    if (folder.isEmpty())
        return existing;
    // funnel-builder.json is left out because a write replaces it regardless of the user's choice.
    for (const QString& path : plannedFiles(config))
        if (path != kFileName && AtomicFile::entryExists(folder + u'/' + path))
            existing.append(path);
    return existing;
}

QString FunnelWriter::runSetup(const QString& project)
{
    const QString script = FrameworkStore::root() + QStringLiteral("/tools/setup.mjs");
    if (const auto node = AgentEnv::find(QStringLiteral("node")); node && QFileInfo::exists(script)) {
        const QString output =
            AgentEnv::run(*node, {script, QStringLiteral("--project"), project}, kSetupTimeout, AgentEnv::toolEnvironment());
        // The script's success is judged by AGENTS.md being there, not by what it printed.
        // Otherwise its output is dropped and the store prepares the project instead, as it also
        // does when node or the script is missing.
        if (QFileInfo::exists(project + u'/' + kAgents))
            return output;
    }
    try {
        FrameworkStore::shared().prepareProject(project);
        return QStringLiteral("In der App vorbereitet (AGENTS.md, CLAUDE.md).");
    } catch (const NubrikError& error) {
        return QStringLiteral("Framework-Vorbereitung fehlgeschlagen: ") + error.message;
    }
}
