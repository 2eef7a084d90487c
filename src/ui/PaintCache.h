#pragma once
#include <QColor>
#include <QtGlobal>
#include <array>
#include <functional>

class QPainter;
class QRect;

// Decorations that many widgets draw again and again (rounded fills, outlines, icons at rest),
// drawn once into an image and copied after. The copy equals drawing straight onto the target
// as long as the painter only shifts by whole device pixels at a ratio of 1 or 2, so anything
// else (scaling, rotation, opacity, another composition mode) is drawn directly. One layer per
// key: a shape drawn over another shape would blend twice and differ in the last bit. `key`
// must name everything the drawing depends on besides size and ratio. GUI thread only.
namespace PaintCache {
// What a look depends on besides size and ratio; the first word tells whose look it is (the
// address of the owner's staticMetaObject).
using Key = std::array<quint64, 6>;
// `paint` draws into `box` (in the painter's coordinates) on a painter of its own. Lines one
// device pixel wide (`hairlines`) are blended twice where their pieces meet, which a copy cannot
// repeat, so they are only kept where they are wider than that, or where the look always lies
// on an opaque `ground` colour: then it is drawn on that colour and copies exactly.
void draw(QPainter& painter, const QRect& box, const Key& key, const std::function<void(QPainter&)>& paint,
          bool hairlines = false, const QColor& ground = Qt::transparent);
}
