#pragma once
#include <QDateTime>
#include <QWidget>
#include <optional>

class QLabel;

// One rate-limit window on the usage page: its title, the used percentage large, a bar
// (amber above 80 %) and when the window resets.
class LimitCard : public QWidget {
    Q_OBJECT
public:
    explicit LimitCard(const QString& title, QWidget* parent = nullptr);

    void setLimit(std::optional<double> value, const std::optional<QDateTime>& reset, const QDateTime& now);

    QString valueText() const;
    QString resetText() const;
    int barValue() const { return bar; }
    QColor barTint() const { return tint; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* valueLabel;
    QLabel* resetLabel;
    QWidget* barArea;
    int bar = 0;
    QColor tint;
};
