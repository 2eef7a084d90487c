#include "PublishSelection.h"
#include "board/PublishLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {
// What a static host serves, by the file's last suffix, lower-cased.
const QSet<QString> kServedTypes{
    "html", "htm",                                                           // pages
    "css",                                                                   // styles
    "js", "mjs",                                                             // scripts
    "png", "jpg", "jpeg", "gif", "webp", "avif", "svg", "ico", "bmp",        // images
    "woff", "woff2", "ttf", "otf", "eot",                                    // fonts
    "mp3", "m4a", "aac", "ogg", "oga", "opus", "wav", "flac",                 // audio
    "mp4", "m4v", "webm", "ogv", "mov", "vtt",                               // video and captions
    "pdf", "ics", "vcf",                                                     // downloads
    "webmanifest"};
// Files served by their whole name wherever the site is.
const QSet<QString> kServedNames{"robots.txt", "sitemap.xml", "humans.txt", "ads.txt", "app-ads.txt", "llms.txt",
                                 "browserconfig.xml", "manifest.json"};
// The tools' own files, never served even from a built site folder.
const QSet<QString> kToolingNames{"package.json", "package-lock.json", "composer.json", "tsconfig.json", "jsconfig.json",
                                  "funnel-builder.json"};
// Files that stay home even when a page names them: sources and working notes, databases,
// keys and settings.
const QSet<QString> kHomeTypes{
    "md", "markdown", "mdx", "php", "phtml", "ts", "tsx", "jsx", "vue", "svelte", "astro", "scss", "sass", "less",
    "py", "rb", "go", "rs", "java", "sh", "map",                                                    // sources, notes
    "sqlite", "sqlite3", "db", "db3", "sql", "mdb", "accdb",                                         // databases
    "pem", "key", "p12", "pfx", "jks", "keystore", "kdbx", "env",                                   // keys, secrets
    "yml", "yaml", "toml", "ini", "conf", "cfg", "log"};                                            // settings, logs
// Names of secrets, whatever their suffix.
const QStringList kSecretStems{"secret", "secrets", "credentials", "id_rsa", "id_dsa", "id_ecdsa", "id_ed25519"};
// Pages, styles and scripts, whose links decide about the rest.
const QSet<QString> kLinkingTypes{"html", "htm", "css", "js", "mjs"};
// Folders whose files are sources or tooling, never the site, at any depth.
const QSet<QString> kSourceFolders{"node_modules", "src", "source", "sources", "scss", "sass", "bower_components"};
// The project's working folders, left out at the site's top only.
const QSet<QString> kWorkFolders{"analyse", "material", "stil", "funnelhack"};
// A page is read up to this size to find its links.
constexpr qint64 kMostRead = 16 * 1024 * 1024;

enum class Kind {
    served,   // goes public
    linkable, // goes public when a served page, style or script names it
    home,     // stays home
};

Kind kindOf(const QString& name, bool built)
{
    const QString lower = name.toLower();
    const QString suffix = QFileInfo(lower).suffix();
    if (lower.startsWith(QLatin1Char('.')) || kToolingNames.contains(lower))
        return Kind::home;
    if (kServedNames.contains(lower) || kServedTypes.contains(suffix))
        return Kind::served;
    if (kHomeTypes.contains(suffix) || kSecretStems.contains(QFileInfo(lower).baseName()))
        return Kind::home;
    // Data ".json" of a project folder is its own; a build folder holds only what the site reads.
    if (suffix == QLatin1String("json"))
        return built ? Kind::served : Kind::home;
    return Kind::linkable;
}

bool folderLeftOut(const QString& name, bool top)
{
    return name.startsWith(QLatin1Char('.')) || kSourceFolders.contains(name.toLower()) || (top && kWorkFolders.contains(name));
}

// The files of the site by kind, relative to the site folder. Links and the folders left out
// are not entered, so nothing found through them can reach the packed list.
struct Walk {
    bool built;
    PublishSelection selection;
    QSet<QString> linkable;

    void folder(const QString& path, const QString& prefix)
    {
        const auto entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            const QString relative = prefix + entry.fileName();
            if (entry.isSymLink() || (!entry.isDir() && !entry.isFile()))
                selection.leftOut.append(relative);
            else if (entry.isDir() && folderLeftOut(entry.fileName(), prefix.isEmpty()))
                selection.leftOut.append(relative + QLatin1Char('/'));
            else if (entry.isDir())
                folder(entry.filePath(), relative + QLatin1Char('/'));
            else
                file(relative, kindOf(entry.fileName(), built));
        }
    }

    void file(const QString& relative, Kind kind)
    {
        if (kind == Kind::served)
            selection.packed.append(relative);
        else if (kind == Kind::linkable)
            linkable.insert(relative);
        else
            selection.leftOut.append(relative);
    }

    // The linkable files that a packed page, style or script names go with it.
    void followLinks(const QString& site)
    {
        for (const QString& page : QStringList(selection.packed)) {
            if (!kLinkingTypes.contains(QFileInfo(page).suffix().toLower()))
                continue;
            QFile text(site + QLatin1Char('/') + page);
            if (!text.open(QIODevice::ReadOnly))
                continue;
            for (const QString& target : PublishLinks::in(QString::fromUtf8(text.read(qMin(text.size(), kMostRead))), page))
                if (linkable.remove(target))
                    selection.packed.append(target);
        }
        selection.leftOut.append(QStringList(linkable.cbegin(), linkable.cend()));
    }
};
}

PublishSelection PublishSelection::of(const QString& site, bool built)
{
    Walk walk{built, {}, {}};
    walk.folder(site, QString());
    walk.followLinks(site);
    walk.selection.packed.sort();
    walk.selection.leftOut.sort();
    return walk.selection;
}
