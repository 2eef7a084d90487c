#pragma once
#include "SettingsFile.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

// The user's settings in $XDG_CONFIG_HOME/nubrik2/nubrik2.conf. Every key is declared once,
// beside the code that owns it, as a `Defaults::Key` with its type and default; reads parse
// strictly and fall back to the default when a stored value is missing or of another type.
// Values are held in memory: reads never touch the disk, and a change is written to the file
// on the wait pool, key by key and in the order asked for, so keys another writer stored
// there stay as they are. Everything asked for is in the file before the process ends.
class Defaults : public QObject {
    Q_OBJECT
public:
    enum class Type { Bool, Int, Double, String, StringList, Data };
    struct Key {
        const char* name;
        Type type;
        QVariant fallback;
    };

    static Defaults& shared();

    // Reads the settings file anew (after XDG_CONFIG_HOME changed, or another writer changed
    // it) once every change asked for so far is in it.
    void reload();
    QString filePath() const;
    // Blocks until every change asked for so far is in the file. Called at quit and before
    // the file is read elsewhere.
    void flush();

    // The stored value converted to the key's type; nothing when absent or mistyped.
    std::optional<QVariant> stored(const Key& key) const;
    QVariant value(const Key& key) const;
    bool boolValue(const Key& key) const { return value(key).toBool(); }
    qint64 intValue(const Key& key) const { return value(key).toLongLong(); }
    double doubleValue(const Key& key) const { return value(key).toDouble(); }
    QString stringValue(const Key& key) const { return value(key).toString(); }
    QStringList stringListValue(const Key& key) const { return value(key).toStringList(); }
    QByteArray dataValue(const Key& key) const { return value(key).toByteArray(); }

    void set(const Key& key, const QVariant& value);
    void remove(const Key& key);

signals:
    void changed(const QString& key);

private:
    // A change of one key in the file at `path`.
    struct Change {
        QString path;
        SettingsFile::Change change;
    };

    Defaults();
    ~Defaults() override;
    std::optional<QVariant> raw(const char* name) const;
    void write(Change change);
    void writePending();
    static void store(const std::vector<Change>& changes);

    mutable std::mutex lock;
    QString path;
    QHash<QString, QVariant> values;

    std::mutex writeLock;
    std::condition_variable written;
    std::vector<Change> pending;
    bool writing = false;
};
