#include "DesktopEntry.h"
#include "core/AtomicFile.h"
#include "core/WaitPool.h"
#include "platform/AppIdentity.h"
#include "platform/Resources.h"
#include "platform/SchemeHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString DesktopEntry::userFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications/")
           + kFileName;
}

QString DesktopEntry::execValue(const QString& executable)
{
    // Inside the double quotes these four take a backslash; then the file format's own
    // escaping doubles every backslash, and "%" is written "%%" so it is no field code.
    QString quoted;
    for (const QChar c : executable) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

QByteArray DesktopEntry::content(const QString& executable)
{
    const auto entry = AtomicFile::read(Resources::path(QStringLiteral("nubrik.desktop")));
    if (!entry)
        return {};
    return QString::fromUtf8(*entry).replace(QStringLiteral("@EXEC@"), execValue(executable)).toUtf8();
}

bool DesktopEntry::installForLauncher()
{
    if (!AppIdentity::isApp())
        return true;
    const QByteArray wanted = content(QCoreApplication::applicationFilePath());
    const QString file = userFile();
    if (wanted.isEmpty())
        return true;
    if (AtomicFile::read(file) != wanted) {
        QDir().mkpath(QFileInfo(file).path());
        if (!AtomicFile::write(file, wanted))
            return false;
    }
    // xdg-mime asks the desktop's own tools: never on the main thread.
    WaitPool::run(QCoreApplication::instance(), [] { return SchemeHandler::claim(kFileName, kLinkType); },
                  [](SchemeHandler::Result) {});
    return true;
}
