#include "DesktopEntry.h"
#include "core/AtomicFile.h"
#include "core/WaitPool.h"
#include "platform/AppIdentity.h"
#include "platform/Resources.h"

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

bool DesktopEntry::install(const QString& executable, std::function<void(SchemeHandler::Result)> done)
{
    const QByteArray wanted = content(executable);
    const QString file = userFile();
    if (wanted.isEmpty())
        return true;
    if (AtomicFile::read(file) != wanted) {
        QDir().mkpath(QFileInfo(file).path());
        if (!AtomicFile::write(file, wanted))
            return false;
    }
    // The user's mimeapps.list and update-desktop-database: never on the main thread.
    WaitPool::run(QCoreApplication::instance(), [file] { return SchemeHandler::claim(file, kLinkType); },
                  [done = std::move(done)](SchemeHandler::Result result) {
                      if (done)
                          done(result);
                  });
    return true;
}

bool DesktopEntry::installForLauncher()
{
    return !AppIdentity::isApp() || install(QCoreApplication::applicationFilePath());
}
