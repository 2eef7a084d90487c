#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

// The one look of every screen: a fixed dark palette, the "Inter Tight" family with its
// system fallback, a monospace font, the version text and the product mark of the tray.
// Sizes are device-independent pixels (the unit the design's points map to).
namespace Brand {
inline const QColor bg{0x08, 0x09, 0x0A};
inline const QColor panel{0x0E, 0x0F, 0x11};
inline const QColor surface{0x10, 0x11, 0x13};
inline const QColor card{0x14, 0x15, 0x17};
inline const QColor border{0x23, 0x25, 0x29};
inline const QColor text{0xF2, 0xF3, 0xF4};
inline const QColor muted{0xC7, 0xCA, 0xCD};
inline const QColor subtle{0x9D, 0xA2, 0xA9};
inline const QColor lime{0xC8, 0xFF, 0x3D};
inline const QColor onLime{0x0A, 0x0A, 0x0A};
inline const QColor amber{0xFF, 0xB5, 0x47};
inline const QColor danger{0xF8, 0x71, 0x71};
// Secondary text: Brand::text at 55 %.
inline const QColor secondary{0xF2, 0xF3, 0xF4, 140};

inline constexpr auto family = "Inter Tight";
inline constexpr auto monoFamily = "JetBrains Mono";

// Registers the ".ttf" files of the shipped fonts folder and sets hasFonts(); called once,
// first thing at process start. Returns hasFonts().
bool registerFonts();
// The same for any folder; only files ending exactly in ".ttf" are registered.
bool registerFontsFrom(const QString& folder);
// Whether "Inter Tight" is usable (shipped or installed on the system).
bool hasFonts();

// "Inter Tight" at `size` and `weight`, else the system font of that size and weight.
QFont font(qreal size, QFont::Weight weight = QFont::Normal);
// The desktop's default font at `size` and `weight` (the desktop widget draws only in it).
QFont systemFont(qreal size, QFont::Weight weight = QFont::Normal);
// "JetBrains Mono" when the system knows it, else the system's fixed-width font. Whether it is
// known is asked once, and again when fonts are registered.
QFont mono(qreal size, QFont::Weight weight = QFont::Normal);

// The app's version from the build ("dev" in a build without one).
QString version();

// The product mark "NB" for the tray: 16 high, 2 wider than the rounded-up text width,
// drawn in `color` at the device pixel ratio `scale`.
QImage statusImage(const QColor& color = Qt::black, qreal scale = 1);
inline constexpr int statusHeight = 16;

// A transparent image of `width` x `height` (device-independent) at `scale`.
QImage blankImage(qreal width, qreal height, qreal scale);
}
