/*
 * Turns a funnel's whole configuration into JSON and back, and fills a new one with defaults. Each
 * nested struct has a toJson and a fromJson that mirror each other key by key, and the top-level
 * pair calls them section by section. Reading carries a context along, a dotted path that grows on
 * the way down so that a failure can be placed. An optional text that is unset leaves its key out
 * when written. A new field therefore needs a line on both sides.
 */
#include "FunnelConfig.h"
#include "ui/Brand.h"
#include "core/IsoDate.h"
#include "core/JsonReader.h"
#include "core/UuidText.h"
#include "projects/FunnelPresets.h"
#include "projects/FunnelType.h"

#include <QJsonArray>
#include <cmath>

namespace {
// Extends the path by one step: fromJson passes "brand", BrandInfo hands "brand.fonts" to Fonts,
// and Fonts hands "brand.fonts.heading" to FontRef. An empty context gives the bare key without a
// leading dot.
QString nested(const QString& context, const char* key)
{
    const QString name = QString::fromLatin1(key);
    return context.isEmpty() ? name : context + u'.' + name;
}

// An unset value leaves no key at all, while a set but empty text is written as "", so the two
// stay distinct.
void put(QJsonObject& json, const char* key, const std::optional<QString>& value)
{
    if (value)
        json.insert(QLatin1String(key), *value);
}

QJsonArray integers(const QList<int>& values)
{
    QJsonArray out;
    for (int value : values)
        out.append(value);
    return out;
}

QList<int> integers(const JsonReader& r, const char* key)
{
    QList<int> out;
    for (const auto& element : r.array(key)) {
        // The number is read as a double, so wholeness is checked by hand: 400 passes, 400.5 fails
        // on trunc and the text "400" on isDouble. The range check belongs before int(d), as
        // converting a double outside the range of int is undefined. It is symmetric, so
        // -2147483648 is turned down too.
        const double d = element.toDouble(NAN);
        if (!element.isDouble() || d != std::trunc(d) || std::fabs(d) > 2147483647.0)
            r.fail(key, QStringLiteral("Element ist keine ganze Zahl"));
        out.append(int(d));
    }
    return out;
}

// Compares as qint64 before narrowing; without that, 4294967296 would become 0 in the cast. Unlike
// the list reader above, it accepts INT_MIN.
int smallInteger(const JsonReader& r, const char* key)
{
    const qint64 value = r.integer(key);
    if (value < INT_MIN || value > INT_MAX)
        r.fail(key, QStringLiteral("Zahl zu groß"));
    return int(value);
}

// A missing object and an empty one stay apart: the first gives nothing, the second a map without
// entries. A value that is not text is a failure of the whole field, and the message names the
// entry it belongs to.
std::optional<QMap<QString, QString>> texts(const JsonReader& r, const char* key)
{
    const auto object = r.optChild(key);
    if (!object)
        return std::nullopt;
    QMap<QString, QString> out;
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (!it.value().isString())
            r.fail(key, QStringLiteral("Wert von „%1“ ist kein Text").arg(it.key()));
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

QJsonObject texts(const QMap<QString, QString>& map)
{
    QJsonObject out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}
}

// A fresh funnel gets a new id, the freebie pages and the first palette and font pair. The clock
// is read once and updatedAt copies createdAt, so both start equal. Members are initialised in the
// order of their declaration, so createdAt must stay declared before updatedAt.
FunnelConfig::FunnelConfig()
    : id(UuidText::lower(QUuid::createUuid())), createdAt(IsoDate::format(QDateTime::currentDateTimeUtc())),
      updatedAt(createdAt)
{
    app.version = Brand::version();
    funnel.pages = FunnelTypes::defaultPages(FunnelType::freebie);
    // The colours are stored beside the palette's id, and the fonts beside the pair's id below, so
    // the configuration carries the values themselves and not just a reference to a preset. Both
    // preset lists need at least one entry for first().
    const Palette& palette = FunnelPresets::palettes().first();
    brand.mode = palette.mode;
    brand.paletteId = palette.id;
    brand.colors = palette.colors;
    const FontPair& pair = FunnelPresets::fontPairs().first();
    brand.fontPairId = pair.id;
    brand.fonts = {pair.heading, pair.body};
}

// Derived from the stored text on each call, so an edit of funnel.type takes effect at once.
// toJson writes the text itself, not the type found here.
FunnelType FunnelConfig::funnelType() const
{
    return FunnelTypes::orFreebie(funnel.type);
}

QJsonObject FunnelConfig::AppInfo::toJson() const
{
    return {{"name", name}, {"version", version}};
}

FunnelConfig::AppInfo FunnelConfig::AppInfo::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    return {r.string("name"), r.string("version")};
}

QJsonObject FunnelConfig::Start::toJson() const
{
    QJsonObject json{{"source", source}};
    put(json, "templateId", templateId);
    put(json, "templateTitle", templateTitle);
    put(json, "funnelHackUrl", funnelHackUrl);
    put(json, "funnelHackFolder", funnelHackFolder);
    put(json, "websiteUrl", websiteUrl);
    return json;
}

FunnelConfig::Start FunnelConfig::Start::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    // The braces fill the members by position, here and in the other readers that return such a
    // list, so the order must match the declaration. Swapping two texts would still compile and
    // silently exchange their values.
    return {r.string("source"),        r.optString("templateId"),       r.optString("templateTitle"),
            r.optString("funnelHackUrl"), r.optString("funnelHackFolder"), r.optString("websiteUrl")};
}

QJsonObject FunnelConfig::ProjectInfo::toJson() const
{
    return {{"name", name}, {"slug", slug}, {"folder", folder}, {"domain", domain}};
}

FunnelConfig::ProjectInfo FunnelConfig::ProjectInfo::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    return {r.string("name"), r.string("slug"), r.string("folder"), r.string("domain")};
}

QJsonObject FunnelConfig::Page::toJson() const
{
    return {{"id", id},           {"title", title},       {"goal", goal},
            {"cta", cta},         {"enabled", enabled},   {"optional", optional},
            {"placeholder", placeholder}};
}

FunnelConfig::Page FunnelConfig::Page::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    return {r.string("id"),       r.string("title"),     r.string("goal"),          r.string("cta"),
            r.boolean("enabled"), r.boolean("optional"), r.boolean("placeholder")};
}

QJsonObject FunnelConfig::Funnel::toJson() const
{
    QJsonArray list;
    for (const Page& page : pages)
        list.append(page.toJson());
    return {{"type", type}, {"pages", list}};
}

FunnelConfig::Funnel FunnelConfig::Funnel::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    // Shared by the pages: each is read with the context "funnel.pages", without an index.
    const QString where = nested(context, "pages");
    return {r.string("type"), r.objects("pages", [&](const QJsonObject& page) { return Page::fromJson(page, where); })};
}

QJsonObject FunnelConfig::Colors::toJson() const
{
    return {{"primary", primary}, {"onPrimary", onPrimary}, {"accent", accent}, {"background", background},
            {"surface", surface}, {"text", text},           {"muted", muted}};
}

FunnelConfig::Colors FunnelConfig::Colors::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    return {r.string("primary"), r.string("onPrimary"), r.string("accent"), r.string("background"),
            r.string("surface"), r.string("text"),      r.string("muted")};
}

QJsonObject FunnelConfig::FontRef::toJson() const
{
    return {{"family", family}, {"weights", integers(weights)}, {"fallback", fallback}};
}

FunnelConfig::FontRef FunnelConfig::FontRef::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    return {r.string("family"), integers(r, "weights"), r.string("fallback")};
}

QJsonObject FunnelConfig::Fonts::toJson() const
{
    return {{"heading", heading.toJson()}, {"body", body.toJson()}};
}

FunnelConfig::Fonts FunnelConfig::Fonts::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    // The key stands twice, once to fetch the object and once for its path. Keep both the same, or
    // a failure would point to the wrong place.
    return {FontRef::fromJson(r.child("heading"), nested(context, "heading")),
            FontRef::fromJson(r.child("body"), nested(context, "body"))};
}

QJsonObject FunnelConfig::LogoGenerator::toJson() const
{
    return {{"text", text},           {"fontFamily", fontFamily}, {"weight", weight},   {"letterSpacing", letterSpacing},
            {"uppercase", uppercase}, {"accent", accent},         {"symbol", symbol}, {"variant", variant}};
}

FunnelConfig::LogoGenerator FunnelConfig::LogoGenerator::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    // weight and variant are ints and pass the range check; letterSpacing may be a fraction and is
    // read as a plain number.
    return {r.string("text"),       r.string("fontFamily"), smallInteger(r, "weight"), r.number("letterSpacing"),
            r.boolean("uppercase"), r.string("accent"),     r.string("symbol"),        smallInteger(r, "variant")};
}

QJsonObject FunnelConfig::Logo::toJson() const
{
    QJsonObject json{{"mode", mode}, {"generator", generator.toJson()}, {"files", QJsonArray::fromStringList(files)}};
    put(json, "uploadFile", uploadFile);
    return json;
}

FunnelConfig::Logo FunnelConfig::Logo::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    // uploadFile comes second here though toJson adds it last: the order of keys in a JSON object
    // carries no meaning, the order in the braces does.
    return {r.string("mode"), r.optString("uploadFile"),
            LogoGenerator::fromJson(r.child("generator"), nested(context, "generator")), r.strings("files")};
}

QJsonObject FunnelConfig::BrandInfo::toJson() const
{
    QJsonObject json{{"mode", mode},          {"paletteId", paletteId}, {"colors", colors.toJson()},
                     {"fontPairId", fontPairId}, {"fonts", fonts.toJson()}, {"logo", logo.toJson()}};
    put(json, "portraitFile", portraitFile);
    put(json, "fontNote", fontNote);
    return json;
}

FunnelConfig::BrandInfo FunnelConfig::BrandInfo::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    // Filled by name and not by position, so the order of the struct does not matter here. A
    // forgotten line would leave that member at its default without any complaint from the
    // compiler.
    BrandInfo brand;
    brand.mode = r.string("mode");
    brand.paletteId = r.string("paletteId");
    brand.colors = Colors::fromJson(r.child("colors"), nested(context, "colors"));
    brand.fontPairId = r.string("fontPairId");
    brand.fonts = Fonts::fromJson(r.child("fonts"), nested(context, "fonts"));
    brand.logo = Logo::fromJson(r.child("logo"), nested(context, "logo"));
    brand.portraitFile = r.optString("portraitFile");
    brand.fontNote = r.optString("fontNote");
    return brand;
}

QJsonObject FunnelConfig::Legal::toJson() const
{
    return {{"company", company}, {"imprintNote", imprintNote}};
}

FunnelConfig::Legal FunnelConfig::Legal::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    return {r.string("company"), r.string("imprintNote")};
}

QJsonObject FunnelConfig::Content::toJson() const
{
    return {{"offer", offer},
            {"audience", audience},
            {"outcome", outcome},
            {"price", price},
            {"ctaChannel", ctaChannel},
            {"whatsappNumber", whatsappNumber},
            {"whatsappText", whatsappText},
            {"email", email},
            {"calendarUrl", calendarUrl},
            {"address", address},
            {"language", language},
            {"legal", legal.toJson()}};
}

FunnelConfig::Content FunnelConfig::Content::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    // Eleven texts follow one another, so the compiler cannot notice a swap, say of email and
    // calendarUrl. They are read as required fields, and toJson writes them even when empty.
    return {r.string("offer"),          r.string("audience"),     r.string("outcome"),
            r.string("price"),          r.string("ctaChannel"),   r.string("whatsappNumber"),
            r.string("whatsappText"),   r.string("email"),        r.string("calendarUrl"),
            r.string("address"),        r.string("language"),     Legal::fromJson(r.child("legal"), nested(context, "legal"))};
}

QJsonObject FunnelConfig::Tech::toJson() const
{
    return {{"agent", agent}, {"framework", framework}, {"hosting", hosting}, {"lovable", lovable}};
}

FunnelConfig::Tech FunnelConfig::Tech::fromJson(const QJsonObject& json, const QString& context)
{
    const JsonReader r(json, context);
    return {r.string("agent"), r.boolean("framework"), r.string("hosting"), r.boolean("lovable")};
}

QJsonObject FunnelConfig::toJson() const
{
    QJsonObject json{{"schema", schema},
                     {"version", version},
                     {"id", id},
                     {"createdAt", createdAt},
                     {"updatedAt", updatedAt},
                     {"app", app.toJson()},
                     {"step", step},
                     {"start", start.toJson()},
                     {"project", project.toJson()},
                     {"funnel", funnel.toJson()},
                     {"brand", brand.toJson()},
                     {"content", content.toJson()},
                     {"tech", tech.toJson()}};
    // Written even when the map is empty: {} is read back as an empty map, a missing key as
    // nothing.
    if (depth)
        json.insert(QLatin1String("depth"), texts(*depth));
    return json;
}

FunnelConfig FunnelConfig::fromJson(const QJsonObject& json)
{
    const JsonReader r(json);
    // The default constructor runs first, so a new id, times, pages and colours are made and then
    // replaced below. Keys not read here have no place in the struct, so the next toJson cannot
    // write them back.
    FunnelConfig c;
    c.schema = r.string("schema");
    c.version = r.integer("version");
    c.id = r.string("id");
    c.createdAt = r.string("createdAt");
    c.updatedAt = r.string("updatedAt");
    c.app = AppInfo::fromJson(r.child("app"), QStringLiteral("app"));
    c.step = r.integer("step");
    c.start = Start::fromJson(r.child("start"), QStringLiteral("start"));
    c.project = ProjectInfo::fromJson(r.child("project"), QStringLiteral("project"));
    c.funnel = Funnel::fromJson(r.child("funnel"), QStringLiteral("funnel"));
    c.brand = BrandInfo::fromJson(r.child("brand"), QStringLiteral("brand"));
    c.content = Content::fromJson(r.child("content"), QStringLiteral("content"));
    c.tech = Tech::fromJson(r.child("tech"), QStringLiteral("tech"));
    c.depth = texts(r, "depth");
    return c;
}
