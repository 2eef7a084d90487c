#pragma once
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// Changes of single keys in a settings file of QSettings' INI format, merged into what the file
// holds at that moment, so that keys others stored there stay. QSettings itself (Qt 6.4) puts its
// new file in place even when the last bytes of it could not be written (a full disk) and reports
// no error, which empties the settings. Here it merges into a copy, which is read back and
// checked before it replaces the file: a change that cannot be written leaves the file as it was.
namespace SettingsFile {
// A value to store under `key`, or nothing to remove the key.
struct Change {
    QString key;
    std::optional<QVariant> value;
};

// Empty when every change is in the file at `path` (made with its folder when missing), else the
// German reason; the file then holds what it held before.
QString apply(const QString& path, const std::vector<Change>& changes);
}
