#include "DesktopEntry.h"
#include "core/AtomicFile.h"
#include "core/WaitPool.h"
#include "platform/AppIdentity.h"
#include "platform/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <optional>

namespace {
// Writes the entry when it differs from the one there, then claims the links; nothing when
// there is no entry to write or it could not be written.
std::optional<SchemeHandler::Result> writeAndClaim(const QString& executable)
{
    const QByteArray wanted = DesktopEntry::content(executable);
    const QString file = DesktopEntry::userFile();
    if (wanted.isEmpty())
        return std::nullopt;
    if (AtomicFile::read(file) != wanted) {
        QDir().mkpath(QFileInfo(file).path());
        if (!AtomicFile::write(file, wanted))
            return std::nullopt;
    }
    return SchemeHandler::claim(file, DesktopEntry::kLinkType);
}
}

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

void DesktopEntry::install(const QString& executable, std::function<void(SchemeHandler::Result)> done)
{
    // The entry, the user's mimeapps.list and update-desktop-database: never on the main thread.
    WaitPool::run(
        QCoreApplication::instance(), [executable] { return writeAndClaim(executable); },
        [done = std::move(done)](std::optional<SchemeHandler::Result> result) {
            if (result && done)
                done(*result);
        });
}

void DesktopEntry::installForLauncher()
{
    if (AppIdentity::isApp())
        install(QCoreApplication::applicationFilePath());
}
