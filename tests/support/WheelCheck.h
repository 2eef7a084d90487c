#pragma once
#include <QFont>
#include <QList>
#include <QPalette>
#include <QString>
#include <QStringList>

class QWidget;

// Turns the mouse wheel over the inputs of a shown page the way the window system does (a
// spontaneous event to the widget under the pointer, passed up while nobody takes it) and
// tells which inputs it changed.
namespace WheelCheck {
// The app's own widget style, as the app runs with it, for as long as it lives.
class AppStyle {
public:
    AppStyle();
    ~AppStyle();

private:
    QString style;
    QPalette palette;
    QFont font;
};

// The sliders, spin boxes and choice boxes under `page` that the user can reach.
QList<QWidget*> inputs(const QWidget* page);
// The shown value of such an input, as text.
QString value(const QWidget* input);
// One notch down over the middle of `input`, after scrolling its page to it.
void turn(QWidget* input);
// Each visible input of `page` gets one notch while none has the focus; the names and values
// of those that changed.
QStringList changedByWheel(const QWidget* page);
}
