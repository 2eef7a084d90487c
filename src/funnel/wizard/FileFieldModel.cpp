/*
 * Matches dropped files by extension alone and words the field's box.
 */
#include "FileFieldModel.h"
#include "ui/FolderCheck.h"

#include <QFileInfo>

bool FileFieldModel::accepts(const QString& path, const QStringList& types)
{
    // Only the last extension counts: "a.tar.GZ" gives "gz". `types` needs lower-case entries
    // without dots.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return !suffix.isEmpty() && types.contains(suffix);
}

QString FileFieldModel::boxText(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("Keine Datei gewählt – hierher ziehen") : FolderCheck::display(path);
}
