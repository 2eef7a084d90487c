#include "Defaults.h"

#include <QLocale>
#include <QSettings>
#include <QDir>

Defaults& Defaults::shared()
{
    static Defaults instance;
    return instance;
}

Defaults::Defaults()
{
    reload();
}

Defaults::~Defaults() = default;

QString Defaults::filePath() const
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/nubrik2/nubrik2.conf");
}

void Defaults::reload()
{
    std::lock_guard guard(lock);
    settings = std::make_unique<QSettings>(filePath(), QSettings::IniFormat);
}

std::optional<QVariant> Defaults::raw(const char* name) const
{
    std::lock_guard guard(lock);
    const QString key = QString::fromUtf8(name);
    if (!settings->contains(key))
        return std::nullopt;
    return settings->value(key);
}

namespace {
std::optional<QVariant> convert(const QVariant& v, Defaults::Type type)
{
    const QString text = v.typeId() == QMetaType::QString ? v.toString() : QString();
    bool ok = false;
    switch (type) {
    case Defaults::Type::Bool:
        if (text == QLatin1String("true"))
            return QVariant(true);
        if (text == QLatin1String("false"))
            return QVariant(false);
        return std::nullopt;
    case Defaults::Type::Int: {
        const qint64 n = QLocale::c().toLongLong(text, &ok);
        return ok ? std::optional<QVariant>(n) : std::nullopt;
    }
    case Defaults::Type::Double: {
        const double d = QLocale::c().toDouble(text, &ok);
        return ok ? std::optional<QVariant>(d) : std::nullopt;
    }
    case Defaults::Type::String:
        if (v.typeId() == QMetaType::QString)
            return v;
        return std::nullopt;
    case Defaults::Type::StringList:
        if (v.typeId() == QMetaType::QStringList)
            return v;
        if (v.typeId() == QMetaType::QString)  // a one-element list reads back as text
            return QVariant(QStringList{text});
        return std::nullopt;
    case Defaults::Type::Data:
        if (v.typeId() == QMetaType::QByteArray)
            return v;
        return std::nullopt;
    }
    return std::nullopt;
}

QVariant encode(const QVariant& v, Defaults::Type type)
{
    switch (type) {
    case Defaults::Type::Bool: return QVariant(QString::fromLatin1(v.toBool() ? "true" : "false"));
    case Defaults::Type::Int: return QVariant(QString::number(v.toLongLong()));
    case Defaults::Type::Double: return QVariant(QLocale::c().toString(v.toDouble(), 'g', 17));
    case Defaults::Type::String: return QVariant(v.toString());
    case Defaults::Type::StringList: return QVariant(v.toStringList());
    case Defaults::Type::Data: return QVariant(v.toByteArray());
    }
    return v;
}
}

std::optional<QVariant> Defaults::stored(const Key& key) const
{
    const auto value = raw(key.name);
    if (!value)
        return std::nullopt;
    return convert(*value, key.type);
}

QVariant Defaults::value(const Key& key) const
{
    return stored(key).value_or(key.fallback);
}

void Defaults::set(const Key& key, const QVariant& value)
{
    {
        std::lock_guard guard(lock);
        settings->setValue(QString::fromUtf8(key.name), encode(value, key.type));
        settings->sync();
    }
    emit changed(QString::fromUtf8(key.name));
}

void Defaults::remove(const Key& key)
{
    {
        std::lock_guard guard(lock);
        settings->remove(QString::fromUtf8(key.name));
        settings->sync();
    }
    emit changed(QString::fromUtf8(key.name));
}
