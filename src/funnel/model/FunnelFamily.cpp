/*
 * Decides whether a funnel folder holds a finished design and copies that design into another
 * folder. copyDesign walks the entries of parts() and hands each one that the target lacks to
 * copyEntry, which calls itself for the contents of folders. An entry that already exists is left
 * as it is, even a folder copied only halfway, so a second run adds missing parts only.
 */
#include "FunnelFamily.h"
#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QStringList& FunnelFamily::parts()
{
    static const QStringList list{"DESIGN.md",   "tokens.css",       "stil",           "brand/fonts",
                                  "brand/fonts.css", "brand/tokens.css", "brand/brand.json"};
    return list;
}

bool FunnelFamily::hasDesign(const QString& folder)
{
    for (const char* marker : {"DESIGN.md", "tokens.css", "stil/muster.html"})
        if (!QFileInfo::exists(folder + u'/' + QLatin1String(marker)))
            return false;
    return true;
}

void FunnelFamily::copyDesign(const QString& from, const QString& to)
{
    for (const QString& part : parts()) {
        const QString source = from + u'/' + part;
        const QString target = to + u'/' + part;
        if (!QFileInfo::exists(source) || AtomicFile::entryExists(target))
            continue;
        // copyEntry creates just the last path level, so "brand/fonts" needs its "brand" folder
        // made first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        copyEntry(source, target);
    }
}

bool FunnelFamily::copyEntry(const QString& source, const QString& target)
{
    const QFileInfo info(source);
    // The link test comes first because isFile and isDir look through a link at what it points to.
    if (info.isSymLink() || AtomicFile::entryExists(target))
        return false;
    if (info.isFile())
        return QFile::copy(source, target);
    if (!info.isDir() || !QDir().mkdir(target))
        return false;
    bool complete = true;
    const QDir folder(source);
    const auto entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // The call stands left of && so that the remaining entries are still copied after one has
    // failed.
    for (const QString& name : entries)
        complete = copyEntry(folder.filePath(name), target + u'/' + name) && complete;
    return complete;
}
