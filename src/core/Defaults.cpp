/*
 * Serves settings from memory and carries changes to disk in the background. A change updates the
 * map under one mutex, then joins a queue under a second one, which a single task on the wait pool
 * empties batch by batch. Values are held in the encoded form the file uses, so a value just set
 * and one loaded from disk go through the same strict conversion. Reloading and quitting first
 * wait until the queue has drained.
 */
#include "Defaults.h"
#include "WaitPool.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QDebug>
#include <QDir>
#include <algorithm>
#include <iterator>
#include <utility>

Defaults& Defaults::shared()
{
    static Defaults instance;
    // Quitting writes what is asked for while the application and the wait pool still exist.
    static const bool flushAtQuit = [] {
        // The routine runs while the QCoreApplication is being destroyed, which is earlier than
        // the destructor of this static object.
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
    // Changes still queued must reach the file first, or the older values read from it would
    // replace them in memory.
    flush();
    const QString file = filePath();
    QHash<QString, QVariant> read;
    const QSettings settings(file, QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        read.insert(key, settings.value(key));
    // The file is read into a local map before this, so readers on other threads wait only for the
    // swap.
    std::lock_guard guard(lock);
    path = file;
    values = std::move(read);
}

void Defaults::flush()
{
    std::unique_lock guard(writeLock);
    // An empty queue is not enough: the writer takes the whole batch before storing it, and
    // `writing` stays true until that is done.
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
        // The running writer checks the queue again after each batch and picks this change up; a
        // second task could overtake it.
        if (writing)
            return;
        writing = true;
    }
    WaitPool::shared().start([this] { writePending(); });
}

void Defaults::writePending()
{
    std::unique_lock guard(writeLock);
    while (!pending.empty()) {
        const std::vector<Change> changes = std::exchange(pending, {});
        // Released during the disk work so that set() and remove() can go on queuing.
        guard.unlock();
        store(changes);
        guard.lock();
    }
    // Cleared under the same lock that saw the queue empty, so a change arriving later finds false
    // and starts a new task.
    writing = false;
    written.notify_all();
}

// Applies only the changed keys, file by file in the order asked for: they are merged into what
// the file holds now, so keys written there by others stay as they are. A change that cannot be
// written stays in memory only.
void Defaults::store(const std::vector<Change>& changes)
{
    for (auto first = changes.begin(); first != changes.end();) {
        // Groups neighbouring changes of one file: paths A, A, B, A give three calls, which keeps
        // the order.
        const auto end = std::find_if(first, changes.end(), [&first](const Change& c) { return c.path != first->path; });
        std::vector<SettingsFile::Change> ofFile;
        std::transform(first, end, std::back_inserter(ofFile), [](const Change& c) { return c.change; });
        if (const QString error = SettingsFile::apply(first->path, ofFile); !error.isEmpty())
            qWarning().noquote() << error;
        first = end;
    }
}

namespace {
std::optional<QVariant> convert(const QVariant& v, Defaults::Type type)
{
    // Stays empty for a value that is not text, and the bool and number cases below then refuse
    // it.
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
    // 17 significant digits are enough for a double to read back as exactly the same value.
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
        // The value and the path it belongs to are handled under one lock, so a reload in between
        // cannot send the change to another file.
        std::lock_guard guard(lock);
        values.insert(name, stored);
        file = path;
    }
    write({file, {name, stored}});
    // Emitted with no lock held, so a directly connected slot may read or set values itself.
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
    write({file, {name, std::nullopt}});
    emit changed(name);
}
