#pragma once
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <mutex>
#include <optional>

class QSettings;

// The user's settings in $XDG_CONFIG_HOME/nubrik2/nubrik2.conf. Every key is declared once,
// beside the code that owns it, as a `Defaults::Key` with its type and default; reads parse
// strictly and fall back to the default when a stored value is missing or of another type.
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

    // Opens the settings file anew (after XDG_CONFIG_HOME changed).
    void reload();
    QString filePath() const;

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
    Defaults();
    ~Defaults() override;
    std::optional<QVariant> raw(const char* name) const;

    mutable std::mutex lock;
    std::unique_ptr<QSettings> settings;
};
