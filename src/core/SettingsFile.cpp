#include "SettingsFile.h"
#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
using Values = QHash<QString, QVariant>;

QString failure(const QString& path, const QString& why)
{
    return QStringLiteral("%1 konnte nicht geschrieben werden: %2").arg(path, why);
}

// Puts the file's bytes into the copy beside it; why not when they could not all be written.
std::optional<QString> copyInto(QTemporaryFile& draft, const QByteArray& bytes)
{
    errno = 0;
    const bool copied = draft.open() && draft.write(bytes) == bytes.size() && draft.flush();
    const int code = errno;
    draft.close();
    return copied ? std::nullopt : std::optional(QString::fromLocal8Bit(std::strerror(code != 0 ? code : EIO)));
}

// Applies the changes to the settings in `file`; the values it then should hold, nothing when
// QSettings could not write it.
std::optional<Values> merged(const QString& file, const std::vector<SettingsFile::Change>& changes)
{
    QSettings settings(file, QSettings::IniFormat);
    Values values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    for (const auto& [key, value] : changes) {
        if (value) {
            settings.setValue(key, *value);
            values.insert(key, *value);
        } else {
            settings.remove(key);
            values.remove(key);
        }
    }
    settings.sync();
    return settings.status() == QSettings::NoError ? std::optional(values) : std::nullopt;
}

// How a value comes back from the file: a list of one as its text, an empty list as no value.
bool readsBackAs(const QVariant& read, const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return read.toStringList() == value.toStringList();
    return read == value;
}

// Whether the file holds exactly `values`. QSettings answers a reader of a file it wrote from
// memory, so the file must be one it has never seen.
bool holds(const QString& file, const Values& values)
{
    const QSettings settings(file, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    return keys.size() == values.size() && std::all_of(keys.begin(), keys.end(), [&](const QString& key) {
               return values.contains(key) && readsBackAs(settings.value(key), values.value(key));
           });
}
}

QString SettingsFile::apply(const QString& path, const std::vector<Change>& changes)
{
    if (changes.empty())
        return {};
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return failure(path, QStringLiteral("Der Ordner fehlt und ließ sich nicht anlegen."));
    // The lock QSettings takes for this file: no other writer changes it meanwhile.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.lock())
        return failure(path, QStringLiteral("Die Sperrdatei ließ sich nicht anlegen."));
    QTemporaryFile draft(path + QStringLiteral(".XXXXXX"));
    if (const auto why = copyInto(draft, AtomicFile::read(path).value_or(QByteArray())))
        return failure(path, *why);
    const auto values = merged(draft.fileName(), changes);
    if (!values)
        return failure(path, QStringLiteral("QSettings konnte die Änderung nicht schreiben."));
    const QString written = draft.fileName() + QStringLiteral(".neu");
    const auto removeWritten = qScopeGuard([&written] { QFile::remove(written); });
    const auto bytes = QFile::rename(draft.fileName(), written) && holds(written, *values) ? AtomicFile::read(written)
                                                                                           : std::nullopt;
    if (!bytes)
        return failure(path, QStringLiteral("Die neue Fassung kam nicht vollständig auf die Platte (ist sie voll?)."));
    QString error;
    AtomicFile::write(path, *bytes, &error);
    return error;
}
