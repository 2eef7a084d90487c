/*
 * Turns folder verdicts into the text, symbol and colour of the field's status line, and turns a
 * chosen or dropped path into the folder the field takes. It keeps no state of its own; choose()
 * also writes to the recent folders.
 */
#include "FolderFieldModel.h"
#include "ui/Symbols.h"
#include "ui/Brand.h"
#include "ui/RecentFolders.h"

#include <QFileInfo>

namespace {
QString text(FolderCheck::Status status)
{
    using Status = FolderCheck::Status;
    switch (status) {
    case Status::noPath:
        return QStringLiteral("Bitte einen Ordner wählen.");
    case Status::willCreate:
        return QStringLiteral("Der Ordner wird neu angelegt.");
    case Status::empty:
        return QStringLiteral("Leerer Ordner, passt.");
    case Status::hasProject:
        return QStringLiteral("Hier liegt schon ein Projekt. Vorhandene Dateien werden nur nach Rückfrage ersetzt.");
    case Status::notEmpty:
        return QStringLiteral("Der Ordner ist nicht leer. Vorhandene Dateien bleiben, gleichnamige nur nach Rückfrage.");
    case Status::notWritable:
        return QStringLiteral("In diesen Ordner darf NUBRIK nicht schreiben.");
    case Status::isFile:
        return QStringLiteral("Das ist eine Datei, kein Ordner.");
    }
    // Reached only by a value outside the enum, since every Status returns above.
    return {};
}
}

FolderFieldModel::StatusLine FolderFieldModel::statusLine(FolderCheck::Status status)
{
    // Blocking states go first, then warnings; what is left, willCreate and empty, gets the check
    // mark.
    if (!FolderCheck::ok(status))
        return {text(status), u"xmark.circle"_symbol, Brand::danger};
    if (FolderCheck::warn(status))
        return {text(status), u"exclamationmark.triangle"_symbol, Brand::amber};
    return {text(status), u"checkmark.circle"_symbol, Brand::subtle};
}

QString FolderFieldModel::choose(const QString& folder, const QString& appendName)
{
    RecentFolders::add(folder);
    const QString name = appendName.trimmed();
    if (name.isEmpty())
        return folder;
    // The root already ends in a slash: "/" and "shop" give "/shop", while "/home/x" and "shop"
    // give "/home/x/shop".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString FolderFieldModel::droppedFolder(const QString& localPath)
{
    if (QFileInfo(localPath).isDir())
        return localPath;
    // "/home/x/a.txt" gives "/home/x"; "/a.txt" has its only slash at 0 and gives "/", as does a
    // path without a slash.
    const qsizetype slash = localPath.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : localPath.left(slash);
}
