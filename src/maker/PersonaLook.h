#pragma once
#include <QColor>

// The colours and lines of the small persona views that change with their state.
namespace PersonaLook {
struct Outline {
    QColor color;
    qreal width;
};
// The portrait's circle: lime with the ring, else the border colour; bolder on big portraits.
Outline avatarOutline(qreal size, bool ring);

struct Footer {
    QColor fill;    // transparent when neither active nor hovered
    QColor border;  // only an active row has one
    QColor tagline;
};
// The sidebar's persona row when its page is selected (`active`) and under the pointer.
Footer footer(bool active, bool hovered);

struct LinkCard {
    QColor tile;   // the icon tile's fill
    QColor symbol; // the icon on the tile
    QColor arrow;
    bool outlined; // the lime card outline
};
// A persona page's link card: a highlighted link has the lime tile; hovering turns the arrow
// lime; either draws the outline.
LinkCard linkCard(bool highlight, bool hovered);
}
