#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

struct FunnelScanResult;

// Tells whether a font family a scan measured may be embedded in a new site (freely licensed)
// and otherwise proposes a free family of similar character. Pure functions on tables built
// once; safe from any thread.
namespace FreeFonts {
enum class Category { serif, sans, display, mono };
enum class Role { heading, body };

struct Choice {
    QString family;
    bool isFree = false; // the measured family itself is free
    bool operator==(const Choice&) const = default;
};

// The freely licensed families, in lower case.
const QSet<QString>& free();
// Commercial and system families (lower case) to their free substitute.
const QHash<QString, QString>& similar();

// The character of a family, read from the words in its name.
Category category(const QString& family);
// The family to use for `family` in `role`: the family itself (trimmed, as written) when it is
// free, else its known substitute, else a free family of its category.
Choice choose(const QString& family, Role role);
// One German note per measured family that is not free, in the scan's font order.
QStringList notes(const FunnelScanResult& result);
}
