/*
 * Installs one shared event filter on inputs, which holds back wheel turns while the input has no
 * focus and sits inside a scroll area.
 */
#include "WheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {
bool onScrollingPage(const QWidget* widget)
{
    // The search ends at the input's own window, so a scroll area behind a dialog doesn't count
    // for the inputs in it.
    for (const QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
        if (qobject_cast<const QScrollArea*>(up))
            return true;
    return false;
}

class WheelFilter : public QObject {
public:
    static WheelFilter& shared()
    {
        static WheelFilter filter;
        return filter;
    }

protected:
    // An ignored event that the filter took goes on to the parents, up to the scroll area.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        // The plain cast holds because track installs the filter on widgets only.
        const auto* input = static_cast<QWidget*>(watched);
        if (input->hasFocus() || !onScrollingPage(input))
            return false;
        event->ignore();
        return true;
    }
};
}

bool WheelGuard::guards(const QWidget* widget)
{
    return !qobject_cast<const QScrollBar*>(widget)
        && (qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
            || qobject_cast<const QComboBox*>(widget));
}

void WheelGuard::track(QWidget* input)
{
    // With WheelFocus the turn itself would focus the input before the filter sees it, and the
    // filter would let it through. Other policies stay as they are.
    if (input->focusPolicy() == Qt::WheelFocus)
        input->setFocusPolicy(Qt::StrongFocus);
    input->removeEventFilter(&WheelFilter::shared());
    input->installEventFilter(&WheelFilter::shared());
}
