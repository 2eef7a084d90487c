#pragma once
#include "ui/PaintCache.h"

#include <QToolButton>

class QMenu;
class QStyleOptionToolButton;

// The chevron that opens a menu next to a button: a bare tool button with a small downward
// arrow, opening `menu` at once. A card board paints it hundreds of times a frame, so its look
// at rest is drawn once and copied; under the pointer, pressed or focused it is drawn anew.
class ChevronButton : public QToolButton {
    Q_OBJECT
public:
    ChevronButton(QMenu* menu, const QColor& color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    PaintCache::Key restingKey(const QStyleOptionToolButton& option) const;

    // Renewed whenever the style, palette, font or anything else about the widget changes.
    quint64 lookSerial;
};
