#pragma once
#include <QAbstractButton>

class QBoxLayout;

// A button made of other widgets: a row or column laid out inside it, clickable over its whole
// rectangle, the children never taking the click. Drawn plain, as a brand card (outlined in lime
// when highlighted), or as a rounded fill. For the cards and rows of small panels.
class PanelButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { plain, card, chip };

    PanelButton(Look look, Qt::Orientation orientation, QWidget* parent = nullptr);

    // Where the content goes; its margins are the button's padding.
    QBoxLayout* content() const { return box; }
    void setHighlight(bool highlight);
    bool isHighlighted() const { return highlight; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr qreal kChipRadius = 7;

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    Look look;
    QBoxLayout* box;
    bool highlight = false;
};
