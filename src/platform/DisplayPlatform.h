#pragma once
#include <QByteArray>
#include <QProcessEnvironment>

// Which Qt platform Nubrik asks for before its application object exists: panels must be
// placed, which Wayland does not allow, so under Wayland it asks for X11 (XWayland); with
// no display at all it runs headless on "offscreen". A platform the user chose stays.
namespace DisplayPlatform {
struct Choice {
    QByteArray platform; // for QT_QPA_PLATFORM; empty leaves Qt's own choice
    bool headless = false;
};
Choice choose(const QProcessEnvironment& environment);
// Whether a Qt platform name means no screen ("offscreen", "minimal", with any options).
bool isHeadless(const QByteArray& platform);
// Applies choose() to this process and says once on standard error when it runs headless.
Choice apply();
}
