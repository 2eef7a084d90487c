#pragma once
#include <QDateTime>
#include <QWidget>
#include <functional>

class LimitCard;
class QLabel;
class QPushButton;
class Stat;
class Store;
class UsageChartView;

// The usage page "Nutzung": both agents' rate-limit windows as cards and Claude Code's token
// use of the last seven days as a chart with four totals. Shows what the store holds; asks it
// to read the logs once when nothing was read yet, and again on "Neu einlesen" unless a scan
// still runs.
class UsageView : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    explicit UsageView(Store& store, Clock now = &QDateTime::currentDateTimeUtc, QWidget* parent = nullptr);

    QPushButton* refreshButton() const { return refresh; }
    // 0, 1: Claude's five-hour and weekly card; 2, 3: Codex's.
    LimitCard* card(int index) const { return cards[index]; }
    QLabel* loadingLabel() const { return loading; }
    UsageChartView* chart() const { return chartView; }
    QList<Stat*> tiles() const { return stats; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* cardRow(int first, const QString& prefix);
    QWidget* tokensBox();
    void requestScan();
    void showStore();

    Store& store;
    Clock now;
    QPushButton* refresh;
    LimitCard* cards[4] = {};
    QLabel* loading = nullptr;
    QWidget* filled = nullptr;
    UsageChartView* chartView = nullptr;
    QList<Stat*> stats;
    bool askedOnce = false;
};
