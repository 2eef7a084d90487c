#pragma once

class QWidget;

// Sliders, spin boxes and choice boxes on a scrolling page take the mouse wheel only once the
// user has focused them; until then the wheel scrolls the page, so scrolling past a setting
// never changes it. The app's widget style tracks every such input once; calling it again
// changes nothing.
namespace WheelGuard {
// Gives `input` focus by click or Tab only (not by the wheel) and lets an unfocused input's
// wheel turns go on to the page when it sits in a scroll area.
void track(QWidget* input);
// Whether `widget` is an input the guard is meant for (scroll bars are not).
bool guards(const QWidget* widget);
}
