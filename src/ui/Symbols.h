#pragma once
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <optional>

// The app's icons: SVGs of the Tabler set in resources/icons, looked up by the symbol
// names the screens use ("mic", "mic.slash", …). Add a row to the table for a new symbol.
namespace Symbols {
// The SVG file of a symbol; nothing for a name the table does not know.
std::optional<QString> file(const QString& name);
// The symbol drawn in `color`, `size` square at `scale`, its lines `stroke` wide
// (in units of the 24-unit icon grid; the set's own is 2). Null for an unknown name.
QImage image(const QString& name, qreal size, const QColor& color, qreal scale = 1, qreal stroke = 2);
// The symbol as an icon for buttons and labels, sharp at scales 1 and 2. Empty for an unknown name.
QIcon icon(const QString& name, qreal size, const QColor& color);
}

// A symbol name written in the code: u"doc.text"_symbol. The tests find every name in use by
// this mark and check that each one draws, so a name missing from the table fails there.
inline QString operator""_symbol(const char16_t* text, size_t size) noexcept
{
    return Qt::Literals::StringLiterals::operator""_s(text, size);
}
