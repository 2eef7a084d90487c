#pragma once
#include <QString>
#include <QWidget>

// A rounded tile filled with one colour text (mid grey when it does not parse) around the
// caller's content, stretched to the full width: the grounds of the logo previews.
class GroundTile : public QWidget {
    Q_OBJECT
public:
    GroundTile(QWidget* content, const QString& ground, qreal radius, int margin, QWidget* parent = nullptr);

    void setGround(const QString& ground);
    QString ground() const { return colour; }
    QWidget* content() const { return inner; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* inner;
    QString colour;
    qreal radius;
};
