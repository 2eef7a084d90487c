#include "Defaults.h"
#include "WaitPool.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QDir>
#include <memory>
#include <utility>

Defaults& Defaults::shared()
{
    static Defaults instance;
    // Quitting writes what is asked for while the application and the wait pool still exist.
    static const bool flushAtQuit = [] {
        qAddPostRoutine([] { instance.flush(); });
        return true;
    }();
    Q_UNUSED(flushAtQuit);
    return instance;
}

Defaults::Defaults()
{
    reload();
}

Defaults::~Defaults()
{
    flush();
}

QString Defaults::filePath() const
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/nubrik2/nubrik2.conf");
}

void Defaults::reload()
{
    flush();
    const QString file = filePath();
    QHash<QString, QVariant> read;
    const QSettings settings(file, QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        read.insert(key, settings.value(key));
    std::lock_guard guard(lock);
    path = file;
    values = std::move(read);
}

void Defaults::flush()
{
    std::unique_lock guard(writeLock);
    written.wait(guard, [this] { return pending.empty() && !writing; });
}

std::optional<QVariant> Defaults::raw(const char* name) const
{
    std::lock_guard guard(lock);
    const auto hit = values.constFind(QString::fromUtf8(name));
    if (hit == values.cend())
        return std::nullopt;
    return *hit;
}

// Queues the change; one writer at a time takes the queue, so changes land in order.
void Defaults::write(Change change)
{
    {
        std::lock_guard guard(writeLock);
        pending.push_back(std::move(change));
        if (writing)
            return;
        writing = true;
    }
    WaitPool::shared().start([this] { writePending(); });
}

// Applies only the changed keys through a QSettings of its own: it merges them into what the
// file holds now, so keys written there by others stay exactly as they are.
void Defaults::writePending()
{
    std::unique_lock guard(writeLock);
    while (!pending.empty()) {
        const std::vector<Change> changes = std::exchange(pending, {});
        guard.unlock();
        std::unique_ptr<QSettings> file;
        for (const Change& change : changes) {
            if (!file || file->fileName() != change.path)
                file = std::make_unique<QSettings>(change.path, QSettings::IniFormat);
            if (change.value)
                file->setValue(change.key, *change.value);
            else
                file->remove(change.key);
        }
        // A QSettings writes its file when it goes, here on this thread: none is ever left to
        // write on the main thread's event loop.
        file.reset();
        guard.lock();
    }
    writing = false;
    written.notify_all();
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
    const QString name = QString::fromUtf8(key.name);
    const QVariant stored = encode(value, key.type);
    QString file;
    {
        std::lock_guard guard(lock);
        values.insert(name, stored);
        file = path;
    }
    write({file, name, stored});
    emit changed(name);
}

void Defaults::remove(const Key& key)
{
    const QString name = QString::fromUtf8(key.name);
    QString file;
    {
        std::lock_guard guard(lock);
        values.remove(name);
        file = path;
    }
    write({file, name, std::nullopt});
    emit changed(name);
}
