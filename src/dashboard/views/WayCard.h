#pragma once
#include <QAbstractButton>

// One way in on the home page: a card with a lime symbol, a title and a text that wraps;
// the whole card clicks.
class WayCard : public QAbstractButton {
    Q_OBJECT
public:
    WayCard(const QString& symbol, const QString& title, const QString& text, QWidget* parent = nullptr);

    QString title() const { return heading; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString heading;
};
