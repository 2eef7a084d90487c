#pragma once
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <utility>

// Enumerations coded by raw text. Each enum specialises EnumTable with its cases in
// declaration order; rawValue, fromRaw and allCases then work for it.
//
//   template <> struct EnumTable<Stage> {
//       static constexpr std::array cases{std::pair{Stage::backlog, "backlog"}, ...};
//   };
template <typename E>
struct EnumTable;

template <typename E>
QString rawValue(E value)
{
    for (const auto& [e, raw] : EnumTable<E>::cases)
        if (e == value)
            return QString::fromLatin1(raw);
    return {};
}

// Exactly one of the raw values, case-sensitive; anything else gives nothing.
template <typename E>
std::optional<E> fromRaw(const QString& text)
{
    for (const auto& [e, raw] : EnumTable<E>::cases)
        if (text == QLatin1String(raw))
            return e;
    return std::nullopt;
}

template <typename E>
QList<E> allCases()
{
    QList<E> out;
    for (const auto& entry : EnumTable<E>::cases)
        out.append(entry.first);
    return out;
}
