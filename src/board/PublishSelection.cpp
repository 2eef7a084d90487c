#include "PublishSelection.h"

#include <QDir>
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
    "webmanifest"};
// Files served by their whole name wherever the site is.
const QSet<QString> kServedNames{"robots.txt", "sitemap.xml", "humans.txt", "ads.txt", "app-ads.txt",
                                 "browserconfig.xml", "manifest.json"};
// The tools' own files, never served even from a built site folder.
const QSet<QString> kToolingNames{"package.json", "package-lock.json", "composer.json", "tsconfig.json", "jsconfig.json"};
// Folders whose files are sources or tooling, never the site, at any depth.
const QSet<QString> kSourceFolders{"node_modules", "src", "source", "sources", "scss", "sass", "bower_components"};
// The project's working folders, left out at the site's top only.
const QSet<QString> kWorkFolders{"analyse", "material", "stil", "funnelhack"};

bool served(const QString& name, bool built)
{
    const QString lower = name.toLower();
    const QString suffix = QFileInfo(lower).suffix();
    if (kToolingNames.contains(lower))
        return false;
    return kServedNames.contains(lower) || kServedTypes.contains(suffix) || (built && suffix == QLatin1String("json"));
}

bool folderLeftOut(const QString& name, bool top)
{
    return name.startsWith(QLatin1Char('.')) || kSourceFolders.contains(name.toLower()) || (top && kWorkFolders.contains(name));
}

void walk(const QString& folder, const QString& prefix, bool built, PublishSelection& selection)
{
    const auto entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const QString relative = prefix + name;
        if (entry.isSymLink() || (!entry.isDir() && !entry.isFile()))
            selection.leftOut.append(relative);
        else if (entry.isDir() && folderLeftOut(name, prefix.isEmpty()))
            selection.leftOut.append(relative + QLatin1Char('/'));
        else if (entry.isDir())
            walk(entry.filePath(), relative + QLatin1Char('/'), built, selection);
        else if (!name.startsWith(QLatin1Char('.')) && served(name, built))
            selection.packed.append(relative);
        else
            selection.leftOut.append(relative);
    }
}
}

PublishSelection PublishSelection::of(const QString& site, bool built)
{
    PublishSelection selection;
    walk(site, QString(), built, selection);
    selection.packed.sort();
    selection.leftOut.sort();
    return selection;
}
