#pragma once
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <simdjson.h>
#include <string_view>

// One line of JSON from outside read with simdjson's On-Demand parser, for readers that want a
// few fields of many long lines. A reader walks the whole document: the values it wants it
// reads itself, every other one goes through `skip`, which parses it fully. So a line read
// without error is one Qt's parser reads the same way: simdjson refuses what Qt refuses (it
// is stricter on escapes, control characters and numbers), and `number` refuses the one
// number Qt refuses that simdjson takes. On an error the reader leaves the line to
// QJsonDocument, which decides the rare lines simdjson is too strict for.
namespace JsonOnDemand {
namespace ondemand = simdjson::ondemand;
using simdjson::error_code;
using Reader = std::function<error_code(ondemand::document&)>;

// Deeper values are left to Qt; keeps the walk's recursion small.
constexpr int kDepth = 64;
// A reader's own refusal of a line it leaves to Qt.
constexpr error_code kLeftToQt = simdjson::UNEXPECTED_ERROR;

// Parses a padded copy of `line` and hands its document to `reader`: the parse's error, the
// reader's, or TRAILING_CONTENT when more than blanks follow what the reader walked. Strings
// read from the document live until the call returns.
error_code read(QByteArrayView line, const Reader& reader);

// Parses a value whole; DEPTH_ERROR when it nests deeper than kDepth below `depth`.
error_code skip(ondemand::value value, int depth);

// A number. NUMBER_ERROR also for one with digits other than 0 that is too small to tell
// from 0: simdjson reads it as 0, Qt refuses it.
simdjson::simdjson_result<ondemand::number> number(ondemand::value value);

// Each member of an object as `member(name, value)`, the name unescaped, until an error.
template <typename Member>
error_code members(ondemand::object object, Member member)
{
    for (auto field : object) {
        std::string_view name;
        SIMDJSON_TRY(field.unescaped_key().get(name));
        ondemand::value value;
        SIMDJSON_TRY(field.value().get(value));
        SIMDJSON_TRY(member(name, value));
    }
    return simdjson::SUCCESS;
}

inline QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
}
