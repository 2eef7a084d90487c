/*
 * Writes UUIDs as hyphenated text and reads them back, with the other writers built on the
 * lower-case form.
 */
#include "UuidText.h"

#include <QRegularExpression>

QString UuidText::upper(const QUuid& id)
{
    return lower(id).toUpper();
}

QString UuidText::lower(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

std::optional<QUuid> UuidText::parse(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    // The pattern has already refused the form with braces, which fromString would accept.
    return QUuid::fromString(text);
}

QString UuidText::shortId(const QUuid& id)
{
    return lower(id).left(8);
}
