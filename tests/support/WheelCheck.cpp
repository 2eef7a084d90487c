/*
 * Finds out which inputs of a page react to a wheel turn. changedByWheel collects the reachable
 * inputs, describes each one, sends it a notch and compares the descriptions. The event takes the
 * route of a real one: it goes to the widget found under the input's centre, is marked spontaneous
 * and passes through the application's notify. AppStyle swaps the application-wide look for its
 * lifetime, so it has to exist while the page is tested.
 */
#include "WheelCheck.h"

#include "ui/views/BrandStyle.h"
#include "ui/views/WheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWheelEvent>

namespace {
void bringIntoView(QWidget* input)
{
    // Goes on past the first scroll area, so an input in nested ones is revealed in each.
    for (QWidget* up = input->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up))
            scroll->ensureWidgetVisible(input);
}

QString describe(const QWidget* input)
{
    const QString name = input->objectName().isEmpty() ? QString::fromLatin1(input->metaObject()->className())
                                                       : input->objectName();
    return name + QStringLiteral(" = ") + WheelCheck::value(input);
}
}

WheelCheck::AppStyle::AppStyle()
    : style(QApplication::style()->name()), palette(QApplication::palette()), font(QApplication::font())
{
    BrandStyle::applyApplication();
}

WheelCheck::AppStyle::~AppStyle()
{
    QApplication::setStyle(QStyleFactory::create(style));
    QApplication::setPalette(palette);
    QApplication::setFont(font);
}

QList<QWidget*> WheelCheck::inputs(const QWidget* page)
{
    QList<QWidget*> found;
    // Measured against the page's window, so an input on a hidden tab or in a collapsed section is
    // left out.
    for (QWidget* child : page->findChildren<QWidget*>())
        if (WheelGuard::guards(child) && child->isVisibleTo(page->window()) && child->isEnabled())
            found.append(child);
    return found;
}

QString WheelCheck::value(const QWidget* input)
{
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(input))
        return QString::number(slider->value());
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(input))
        return spin->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(input))
        return QString::number(combo->currentIndex()) + QLatin1Char(' ') + combo->currentText();
    return QString();
}

void WheelCheck::turn(QWidget* input)
{
    bringIntoView(input);
    QWidget* window = input->window();
    const QPoint inWindow = input->mapTo(window, input->rect().center());
    // May be a child of the input, such as a spin box's line edit; null means no child lies there,
    // and the window gets the event.
    QWidget* under = window->childAt(inWindow);
    if (!under)
        under = window;
    const QPoint local = under->mapFrom(window, inWindow);
    // Qt counts 120 per notch, and negative turns towards the user.
    QWheelEvent wheel(QPointF(local), QPointF(under->mapToGlobal(local)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Not sendEvent, which would clear the spontaneous flag just set.
    qApp->notify(under, &wheel);
}

QStringList WheelCheck::changedByWheel(const QWidget* page)
{
    QStringList changed;
    for (QWidget* input : inputs(page)) {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        const QString before = describe(input);
        turn(input);
        if (describe(input) != before)
            changed.append(before + QStringLiteral(" → ") + value(input));
    }
    return changed;
}
