/*
 * Starts and stops one timer by who can be seen. wanting holds the widgets that asked to listen,
 * hearing those of them now visible; Show and Hide events move widgets in and out of hearing, and
 * refresh then sets the timer.
 */
#include "ListenedTimer.h"

#include <QEvent>
#include <QWidget>

ListenedTimer::ListenedTimer(int intervalMs, QObject* parent) : QObject(parent)
{
    timer.setInterval(intervalMs);
    connect(&timer, &QTimer::timeout, this, &ListenedTimer::tick);
}

void ListenedTimer::listen(QWidget* widget, bool wanted)
{
    if (!wanted) {
        forget(widget);
        return;
    }
    if (!wanting.contains(widget)) {
        wanting.insert(widget);
        widget->installEventFilter(this);
        connect(widget, &QObject::destroyed, this, &ListenedTimer::forget);
    }
    // A widget already on screen sends no Show event, so it is added at once.
    if (widget->isVisible())
        hearing.insert(widget);
    refresh();
}

void ListenedTimer::forget(QObject* widget)
{
    if (wanting.remove(widget)) {
        widget->removeEventFilter(this);
        disconnect(widget, &QObject::destroyed, this, &ListenedTimer::forget);
    }
    hearing.remove(widget);
    refresh();
}

bool ListenedTimer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        hearing.insert(watched);
        refresh();
    } else if (event->type() == QEvent::Hide) {
        hearing.remove(watched);
        refresh();
    }
    return false;
}

void ListenedTimer::refresh()
{
    // A subclass whose allowed() changes its answer has to call refresh itself.
    const bool run = allowed() && !hearing.isEmpty();
    // A running timer is left alone, since start would begin its interval again.
    if (run && !timer.isActive())
        timer.start();
    else if (!run)
        timer.stop();
}
