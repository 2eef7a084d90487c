#pragma once
#include <QAbstractButton>
#include <QColor>

class QPainter;

// A capsule-shaped plain button naming an agent: a filled capsule for the chosen one, else a
// clear one with or without a 1 px outline. The chip and the main-agent switch are made of it.
class AgentCapsule : public QAbstractButton {
    Q_OBJECT
public:
    explicit AgentCapsule(const QFont& font, QWidget* parent = nullptr);

    // Filled in `fill` with the label in Brand::onLime, or clear with the label in `labelColor`.
    void setChosen(bool chosen, const QColor& fill);
    void setClearLook(const QColor& labelColor, bool outlined);
    bool isChosen() const { return chosen; }
    QColor fillColor() const { return chosen ? fill : Qt::transparent; }
    QColor labelColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintShape(QPainter& painter) const;

    bool chosen = false;
    QColor fill;
    QColor clearLabel;
    bool outlined = false;
};
