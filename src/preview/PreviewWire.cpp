/*
 * Translates between the message structs and single lines of JSON. The key that names a message's
 * kind also carries its web view number, so `{"close":3}` is a whole message. Encoding visits the
 * variant and builds one object; decoding looks for a kind key, reads the fields through
 * `JsonReader`, and `decoded` turns a thrown error into an empty optional.
 */
#include "PreviewWire.h"
#include "core/JsonReader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

namespace {
// Held as 64 bits so that a too large number is compared before it is narrowed to `quint32`.
constexpr qint64 kMaxWindow = std::numeric_limits<quint32>::max();
constexpr int kMaxCssWidth = 10000;

// Merges several lambdas into one callable, so `std::visit` picks the branch by message type and a
// type without a branch fails to compile.
template <typename... Kinds>
struct Overload : Kinds... {
    using Kinds::operator()...;
};
template <typename... Kinds>
Overload(Kinds...) -> Overload<Kinds...>;

QByteArray line(const QJsonObject& object)
{
    // Compact output has no line breaks, and breaks inside strings are escaped, so a message
    // cannot spill into a second line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The number under `key` when it lies within [least, most]; throws otherwise.
qint64 bounded(const JsonReader& reader, const char* key, qint64 least, qint64 most)
{
    const qint64 value = reader.integer(key);
    if (value < least || value > most)
        reader.fail(key, QStringLiteral("außerhalb des Bereichs"));
    return value;
}

int webOf(const JsonReader& reader, const char* key)
{
    // Zero, the default in the message structs, is refused; the upper limit keeps the cast to
    // `int` lossless.
    return int(bounded(reader, key, 1, std::numeric_limits<int>::max()));
}

// The decoded message, or nothing when decoding threw.
template <typename Message, typename Decode>
std::optional<Message> decoded(const QByteArray& bytes, Decode decode)
{
    // Only `NubrikError` means a bad message; other exceptions pass on to the caller.
    try {
        return decode(JsonReader(JsonReader::parseObject(bytes, QStringLiteral("Vorschau-Nachricht"))));
    } catch (const NubrikError&) {
        return std::nullopt;
    }
}
}

QByteArray PreviewWire::encode(const ToProcess& message)
{
    // Ranges are not checked when writing: a width of 10001 is encoded, but `toProcess` on the
    // other side returns nothing for it.
    return line(std::visit(
        Overload{
            [](const Open& open) {
                return QJsonObject{{"open", open.web}, {"site", open.site}, {"width", open.cssWidth}};
            },
            [](const Follow& follow) {
                return QJsonObject{{"follow", follow.web},
                                   {"page", follow.inputs.page},
                                   {"stamp", follow.inputs.stamp},
                                   {"marking", follow.inputs.marking}};
            },
            [](const Close& close) { return QJsonObject{{"close", close.web}}; },
        },
        message));
}

QByteArray PreviewWire::encode(const ToApp& message)
{
    return line(std::visit(
        Overload{
            [](const Window& window) { return QJsonObject{{"window", window.web}, {"id", qint64(window.window)}}; },
            [](const Loaded& loaded) { return QJsonObject{{"loaded", loaded.web}}; },
            [](const Picked& picked) { return QJsonObject{{"picked", picked.web}, {"spot", picked.spot}}; },
        },
        message));
}

std::optional<PreviewWire::ToProcess> PreviewWire::toProcess(const QByteArray& bytes)
{
    return decoded<ToProcess>(bytes, [](const JsonReader& reader) -> ToProcess {
        // The kinds are tried in order, so an object with both `open` and `close` is read as
        // `open`. Extra keys are ignored.
        if (reader.has("open")) {
            const QString site = reader.string("site");
            if (site.isEmpty())
                reader.fail("site", QStringLiteral("leer"));
            return Open{webOf(reader, "open"), site, int(bounded(reader, "width", 1, kMaxCssWidth))};
        }
        if (reader.has("follow"))
            return Follow{webOf(reader, "follow"),
                          {reader.string("page"), reader.number("stamp"), reader.boolean("marking")}};
        if (reader.has("close"))
            return Close{webOf(reader, "close")};
        // `fail` throws, which is why no value is returned after it. Its text is dropped in
        // `decoded`.
        reader.fail("open", QStringLiteral("unbekannte Nachricht"));
    });
}

std::optional<PreviewWire::ToApp> PreviewWire::toApp(const QByteArray& bytes)
{
    return decoded<ToApp>(bytes, [](const JsonReader& reader) -> ToApp {
        if (reader.has("window"))
            return Window{webOf(reader, "window"), quint32(bounded(reader, "id", 1, kMaxWindow))};
        if (reader.has("loaded"))
            return Loaded{webOf(reader, "loaded")};
        if (reader.has("picked"))
            return Picked{webOf(reader, "picked"), reader.string("spot")};
        reader.fail("window", QStringLiteral("unbekannte Nachricht"));
    });
}
