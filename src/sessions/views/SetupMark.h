#pragma once
#include <QWidget>

// The small round marks of the setup view: a step's badge (its number, or a check when done),
// a status line's tick or ring, and the arrow of the take-over note.
class SetupMark : public QWidget {
    Q_OBJECT
public:
    enum class Shape { badge, tick, ring, arrow };
    SetupMark(Shape shape, int size, QWidget* parent = nullptr);

    void setShape(Shape shape);
    // The badge's number while it is not done, and its check once it is.
    void setNumber(int number);
    void setDone(bool done);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCheck(QPainter& painter, const QRectF& box, const QColor& color) const;

    Shape shape;
    int number = 0;
    bool done = false;
};
