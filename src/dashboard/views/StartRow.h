#pragma once
#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// One row of the home page: a symbol, a title over a subtitle, and the row's buttons at the
// trailing edge. Updated in place when its thing changes.
class StartRow : public QWidget {
    Q_OBJECT
public:
    StartRow(const QString& symbol, const QColor& color, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle);
    QString title() const;
    QString subtitle() const;
    void addTrailing(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* titleLabel;
    QLabel* subtitleLabel;
    QHBoxLayout* row;
};
