#pragma once
#include "status/StatusFacts.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <array>
#include <functional>

class LauncherCount;
class WidgetFeed;

// The tray presence's rules: a 1 s tick reads the status facts and, only when their change
// key differs from the last one applied, refreshes the launcher count and (through applied())
// the tray's image and tooltip. Every tick also hands the widget its snapshot, which is written
// only when something the widget shows changed. The tray itself is a view.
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

    // The tray image, square and `pixels` wide, on a dark rounded backing so it reads on light
    // and dark panels: the product mark, or the waiting count in its place, large; a white dot
    // in the top right while background runs work; a red one in the top left while the voice
    // app records. The tooltip says the rest.
    static QImage image(int waiting, int working, const VoiceState& voice, int pixels);
    // The same at every size a tray asks for.
    static QIcon icon(const StatusFacts& facts);
    static constexpr std::array kIconSizes{16, 22, 24, 32, 48, 64};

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
