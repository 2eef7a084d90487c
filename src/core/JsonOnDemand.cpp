#include "JsonOnDemand.h"

#include <cstring>
#include <memory>

namespace {
using simdjson::SUCCESS;

// Lines up to this size are parsed by the thread's own parser, kept for its next line; longer
// ones by a parser of their own, so that no thread holds on to a long line's buffers.
constexpr qsizetype kKeptLine = 64 << 10;

// A parser and the padded copy of a line it reads (simdjson reads a little past the end).
struct Parsing {
    explicit Parsing(qsizetype capacity)
        : copy(std::make_unique_for_overwrite<char[]>(size_t(capacity) + simdjson::SIMDJSON_PADDING)),
          capacity(capacity)
    {
    }

    simdjson::simdjson_result<JsonOnDemand::ondemand::document> parse(QByteArrayView line)
    {
        std::memcpy(copy.get(), line.data(), size_t(line.size()));
        std::memset(copy.get() + line.size(), 0, simdjson::SIMDJSON_PADDING);
        return parser.iterate(copy.get(), size_t(line.size()), size_t(line.size()) + simdjson::SIMDJSON_PADDING);
    }

    JsonOnDemand::ondemand::parser parser;
    std::unique_ptr<char[]> copy;
    qsizetype capacity;
};

// Whether a number's digits before its exponent are all 0.
bool zeroDigits(std::string_view token)
{
    for (const char c : token) {
        if (c == 'e' || c == 'E')
            break;
        if (c >= '1' && c <= '9')
            return false;
    }
    return true;
}
}

namespace JsonOnDemand {

error_code read(QByteArrayView line, const Reader& reader)
{
    thread_local Parsing kept(kKeptLine);
    std::unique_ptr<Parsing> own;
    if (line.size() > kept.capacity)
        own = std::make_unique<Parsing>(line.size());
    Parsing& parsing = own ? *own : kept;
    ondemand::document document;
    SIMDJSON_TRY(parsing.parse(line).get(document));
    SIMDJSON_TRY(reader(document));
    // Past the last token there is no place left to point at.
    return document.current_location().error() == simdjson::OUT_OF_BOUNDS ? SUCCESS : simdjson::TRAILING_CONTENT;
}

error_code skip(ondemand::value value, int depth)
{
    ondemand::json_type type;
    SIMDJSON_TRY(value.type().get(type));
    switch (type) {
    case ondemand::json_type::object: {
        if (depth >= kDepth)
            return simdjson::DEPTH_ERROR;
        ondemand::object object;
        SIMDJSON_TRY(value.get_object().get(object));
        return members(object, [depth](std::string_view, ondemand::value inner) { return skip(inner, depth + 1); });
    }
    case ondemand::json_type::array: {
        if (depth >= kDepth)
            return simdjson::DEPTH_ERROR;
        ondemand::array array;
        SIMDJSON_TRY(value.get_array().get(array));
        for (auto item : array) {
            ondemand::value inner;
            SIMDJSON_TRY(item.get(inner));
            SIMDJSON_TRY(skip(inner, depth + 1));
        }
        return SUCCESS;
    }
    case ondemand::json_type::string:
        return value.get_string().error();
    case ondemand::json_type::number:
        return number(value).error();
    case ondemand::json_type::boolean:
        return value.get_bool().error();
    case ondemand::json_type::null: {
        bool null = false;
        SIMDJSON_TRY(value.is_null().get(null));
        return null ? SUCCESS : simdjson::INCORRECT_TYPE;
    }
    }
    return simdjson::INCORRECT_TYPE;
}

simdjson::simdjson_result<ondemand::number> number(ondemand::value value)
{
    const std::string_view token = value.raw_json_token();
    ondemand::number number;
    SIMDJSON_TRY(value.get_number().get(number));
    if (number.is_double() && number.get_double() == 0 && !zeroDigits(token))
        return simdjson::NUMBER_ERROR;
    return number;
}
}
