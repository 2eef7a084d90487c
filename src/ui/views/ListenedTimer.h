#pragma once
#include <QObject>
#include <QSet>
#include <QTimer>

class QWidget;

// One app-wide timer shared by many widgets: it runs only while at least one visible widget
// listens, so hidden screens cost nothing. Main thread only.
class ListenedTimer : public QObject {
    Q_OBJECT
public:
    explicit ListenedTimer(int intervalMs, QObject* parent = nullptr);

    // `widget` hears `tick` while it is visible and `wanted`; it stops by itself when destroyed.
    void listen(QWidget* widget, bool wanted = true);
    bool isRunning() const { return timer.isActive(); }
    // The visible widgets that listen now.
    int listeners() const { return int(hearing.size()); }

signals:
    void tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // False keeps the timer stopped whoever listens.
    virtual bool allowed() const { return true; }
    void refresh();

private:
    void forget(QObject* widget);

    QTimer timer;
    QSet<QObject*> wanting;
    QSet<QObject*> hearing;
};
