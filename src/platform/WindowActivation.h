#pragma once
#include <QString>
#include <QtGlobal>

// Brings another program's desktop window forward, restored when it was minimised, the way a
// taskbar does on a click. Under X11 a request to the window manager (EWMH); elsewhere
// (Wayland, no display) nothing happens.
namespace WindowActivation {
// Activates the window of the terminal program that runs the process `pid`: the window of
// `pid`'s nearest ancestor that has one; when that program has several windows, the one whose
// title begins with `titlePrefix`. False when no such window is found.
bool activateTerminalOf(qint64 pid, const QString& titlePrefix);
}
