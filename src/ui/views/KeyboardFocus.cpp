/*
 * Remembers how each tracked widget got its focus. One shared event filter writes the answer into
 * a dynamic property on the widget itself, and shown reads it back, so there is no table to clean
 * up when a widget goes.
 */
#include "KeyboardFocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace {
constexpr auto kFromKeyboard = "nubrikKeyboardFocus";

bool fromKeyboard(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

// Focus that returns with the window or after a popup keeps the way it first came.
bool keepsEarlierWay(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

class FocusWatcher : public QObject {
public:
    static FocusWatcher& shared()
    {
        static FocusWatcher watcher;
        return watcher;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // After Tab, leaving the window and coming back, the property is still true because
            // this return does not overwrite it.
            if (!keepsEarlierWay(reason))
                watched->setProperty(kFromKeyboard, fromKeyboard(reason));
        }
        // Only observes; the widget still gets the event.
        return false;
    }
};
}

void KeyboardFocus::track(QWidget* widget)
{
    widget->removeEventFilter(&FocusWatcher::shared());
    widget->installEventFilter(&FocusWatcher::shared());
}

bool KeyboardFocus::shown(const QWidget* widget)
{
    // A property never set reads as false, so an untracked widget gives false.
    return widget && widget->hasFocus() && widget->property(kFromKeyboard).toBool();
}
