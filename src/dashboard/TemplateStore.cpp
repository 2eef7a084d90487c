/*
 * Loads the prompt templates once from the settings, hands them out from memory and writes the
 * whole list back on each change. `save`, `remove` and `move` edit a copy of the list and pass it
 * to `setItems`, the single place that replaces the list, stores it and signals. Before that first
 * write, `keepUnreadableOnce` copies aside a value the constructor could not decode. The order
 * inside `setItems` therefore matters: keep the old value, overwrite it, then signal.
 */
#include "TemplateStore.h"
#include "ui/Symbols.h"

#include <QJsonArray>
#include <QJsonDocument>

const Defaults::Key TemplateStore::kTemplates{"templates", Defaults::Type::Data, QByteArray()};
const Defaults::Key TemplateStore::kUnreadable{"templates-unlesbar", Defaults::Type::Data, QByteArray()};

namespace {
// The same setting name as `kTemplates`, read as text, to notice a value that was stored as a
// string instead of data.
const Defaults::Key kTemplatesAsText{"templates", Defaults::Type::String, QString()};

// All or nothing: one bad entry rejects the whole array, so a later save cannot silently drop it.
// An empty array is valid and gives an empty list, so a user who removed every template does not
// get the built-in ones back.
std::optional<QList<PromptTemplate>> decode(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<PromptTemplate> items;
    for (const QJsonValue& value : document.array()) {
        const std::optional<PromptTemplate> item = PromptTemplate::fromJson(value.toObject());
        if (!value.isObject() || !item)
            return std::nullopt;
        items.append(*item);
    }
    return items;
}

QByteArray encode(const QList<PromptTemplate>& items)
{
    QJsonArray array;
    for (const PromptTemplate& item : items)
        array.append(item.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
}

TemplateStore& TemplateStore::shared()
{
    static TemplateStore store;
    return store;
}

TemplateStore::TemplateStore(QObject* parent)
    : QObject(parent)
{
    Defaults& defaults = Defaults::shared();
    const std::optional<QVariant> stored = defaults.stored(kTemplates);
    const std::optional<QList<PromptTemplate>> decoded =
        stored ? decode(stored->toByteArray()) : std::nullopt;
    // A decoded list, even an empty one, ends here with `unreadable` still false.
    if (decoded) {
        list = *decoded;
        return;
    }
    list = builtIns();
    // Something stored under either type means the built-in list stands in for user data, which
    // must be kept before the first write. With nothing stored, there is nothing to keep.
    unreadable = stored.has_value() || defaults.stored(kTemplatesAsText).has_value();
}

QList<PromptTemplate> TemplateStore::builtIns()
{
    // Each call creates new ids. As the built-in list is not saved at startup, its ids differ from
    // one start to the next until the first change stores them.
    return {
        {QUuid::createUuid(), QStringLiteral("Code-Prüfung"),
         QStringLiteral("Prüfe die aktuellen Änderungen (git diff) auf Fehler, Sicherheitsprobleme und unnötige "
                        "Komplexität. Liste die Funde nach Schwere sortiert."),
         u"checkmark.seal"_symbol},
        {QUuid::createUuid(), QStringLiteral("Plan zuerst"),
         QStringLiteral("Lies dich in das Projekt ein und schreibe einen Umsetzungsplan, bevor du Code änderst. "
                        "Warte auf meine Freigabe."),
         u"list.bullet.clipboard"_symbol},
        {QUuid::createUuid(), QStringLiteral("Tests & Fixes"),
         QStringLiteral("Führe die Tests aus, finde die Ursache jedes Fehlers und behebe sie. Fasse am Ende "
                        "zusammen, was du geändert hast."),
         u"testtube.2"_symbol},
        {QUuid::createUuid(), QStringLiteral("Projekt erklären"),
         QStringLiteral("Erkläre mir den Aufbau dieses Projekts: wichtigste Ordner, Einstiegspunkte, wie man es "
                        "startet."),
         u"book"_symbol},
    };
}

void TemplateStore::setItems(const QList<PromptTemplate>& items)
{
    list = items;
    // Must run before `set`, which overwrites the value to be kept.
    keepUnreadableOnce();
    Defaults::shared().set(kTemplates, encode(list));
    // Sent last, so listeners that read `items()` already see the new list.
    emit changed();
}

std::optional<PromptTemplate> TemplateStore::find(const QUuid& id) const
{
    for (const PromptTemplate& item : list)
        if (item.id == id)
            return item;
    return std::nullopt;
}

void TemplateStore::save(const PromptTemplate& item)
{
    QList<PromptTemplate> items = list;
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& t) { return t.id == item.id; });
    if (found != items.end())
        *found = item;
    else
        items.append(item);
    setItems(items);
}

void TemplateStore::remove(const QUuid& id)
{
    QList<PromptTemplate> items = list;
    // An unknown id leaves the copy as it was, yet the list is still saved and the signal sent.
    items.removeIf([&](const PromptTemplate& item) { return item.id == id; });
    setItems(items);
}

void TemplateStore::move(int from, int to)
{
    // Rows out of range or equal return before anything is written or signalled.
    if (from < 0 || from >= list.size() || to < 0 || to >= list.size() || from == to)
        return;
    QList<PromptTemplate> items = list;
    // With A, B, C, D, moving 0 to 2 gives B, C, A, D.
    items.move(from, to);
    setItems(items);
}

// The stored value is about to be replaced: a copy that could not be read stays for the user.
void TemplateStore::keepUnreadableOnce()
{
    if (!unreadable)
        return;
    // Cleared first, so later changes in this run skip the check altogether.
    unreadable = false;
    Defaults& defaults = Defaults::shared();
    // A copy kept earlier wins and is not overwritten by a newer unreadable value.
    if (defaults.stored(kUnreadable))
        return;
    const std::optional<QVariant> data = defaults.stored(kTemplates);
    const std::optional<QVariant> text = defaults.stored(kTemplatesAsText);
    // Data is kept byte for byte and takes precedence; text is converted to UTF-8, as the copy is
    // stored as data.
    if (data)
        defaults.set(kUnreadable, data->toByteArray());
    else if (text)
        defaults.set(kUnreadable, text->toString().toUtf8());
}
