#pragma once
#include "app/StatusFacts.h"

#include <QImage>
#include <QObject>
#include <QTimer>
#include <functional>

class LauncherCount;
class WidgetFeed;

// The tray presence's rules: a 1 s tick reads the status facts and, only when their change
// key differs from the last one applied, refreshes the launcher count, the widget snapshot
// and (through applied()) the tray's image and tooltip. The tray itself is a view.
class StatusController : public QObject {
    Q_OBJECT
public:
    using FactsSource = std::function<StatusFacts()>;

    // `feed` and `launcher` may be null; they must outlive the controller.
    StatusController(FactsSource facts, WidgetFeed* feed, LauncherCount* launcher, QObject* parent = nullptr);
    ~StatusController() override;

    // The live controller, null until start-up has made it.
    static StatusController* shared();

    // Applies the facts at once, then every second.
    void start();
    // One tick; public so the app can apply a change without waiting for the next second.
    void update();

    QString shown() const { return appliedKey; }
    const StatusFacts& facts() const { return appliedFacts; }

    // The tray image, 16 high: the product mark, a dot while runs work, the voice symbol, the
    // waiting count, 5 apart. Drawn in the bar's text colour (white on a dark bar), with the
    // microphone red while the voice app records.
    static QImage image(int waiting, int working, const VoiceState& voice, qreal scale = 1, bool darkBar = true);

    static constexpr int kTickMs = 1000;

signals:
    // The facts changed: redraw the tray image and tooltip.
    void applied(const StatusFacts& facts);

private:
    FactsSource source;
    WidgetFeed* feed;
    LauncherCount* launcher;
    QTimer timer;
    QString appliedKey;
    StatusFacts appliedFacts;
};
