#pragma once
#include <QFont>
#include <QSet>
#include <QString>

// A funnel's font families as fonts this desktop can show: an installed family as itself,
// otherwise a system design that looks alike. Main thread.
namespace PreviewFont {
// The installed families, read once on first use; a font installed later counts from the
// next start.
const QSet<QString>& installed();
// Replaces the installed set (tests).
void setInstalled(const QSet<QString>& families);
// "Playfair Display", "DM Serif Display", "Fraunces".
const QSet<QString>& serifFamilies();

// `family` at `size` (device-independent pixels) and `weight`: installed → itself; a serif
// family → the system serif; a name containing "Mono" → the system fixed-width font; any
// other → the system font.
QFont font(const QString& family, qreal size, QFont::Weight weight = QFont::Normal);
}
