/*
 * Finds the main program and starts it with the link in fully percent-encoded form.
 */
#include "WidgetOpener.h"
#include "platform/DesktopOpener.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

QString WidgetOpener::program()
{
    const QFileInfo beside(QCoreApplication::applicationDirPath() + QStringLiteral("/nubrik"));
    // Directories can carry the execute bit too, hence the additional file check.
    if (beside.isFile() && beside.isExecutable())
        return beside.filePath();
    return QStandardPaths::findExecutable(QStringLiteral("nubrik"));
}

bool WidgetOpener::open(const QUrl& link)
{
    const QString nubrik = program();
    return !nubrik.isEmpty() && DesktopOpener::startDetached(nubrik, {link.toString(QUrl::FullyEncoded)});
}
