#include "DesktopEntry.h"
#include "core/AtomicFile.h"
#include "platform/AppIdentity.h"
#include "platform/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString DesktopEntry::userFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/applications/nubrik.desktop");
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
    if (wanted.isEmpty() || AtomicFile::read(file) == wanted)
        return true;
    QDir().mkpath(QFileInfo(file).path());
    return AtomicFile::write(file, wanted);
}
