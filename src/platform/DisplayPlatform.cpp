/*
 * Picks a Qt platform from the environment and exports it through QT_QPA_PLATFORM, which Qt reads
 * while its application object is constructed, so apply() must run earlier.
 */
#include "DisplayPlatform.h"

#include <cstdio>

namespace {
bool isSet(const QProcessEnvironment& environment, const char* name)
{
    return !environment.value(QLatin1String(name)).isEmpty();
}
}

DisplayPlatform::Choice DisplayPlatform::choose(const QProcessEnvironment& environment)
{
    const QByteArray chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM")).toUtf8();
    // The platform stays empty here, so apply() neither overwrites the user's value nor prints its
    // notice, even for a chosen "offscreen".
    if (!chosen.isEmpty())
        return {{}, isHeadless(chosen)};
    const bool x11 = isSet(environment, "DISPLAY");
    const bool wayland = isSet(environment, "WAYLAND_DISPLAY");
    if (!x11 && !wayland)
        return {"offscreen", true};
    // Qt tries the list in order: X11 first, Wayland if that fails to load.
    if (x11 && wayland)
        return {"xcb;wayland", false};
    return {};
}

bool DisplayPlatform::isHeadless(const QByteArray& platform)
{
    return platform.startsWith("offscreen") || platform.startsWith("minimal");
}

DisplayPlatform::Choice DisplayPlatform::apply()
{
    const Choice choice = choose(QProcessEnvironment::systemEnvironment());
    if (!choice.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.platform);
    if (choice.headless && choice.platform == "offscreen")
        std::fputs("NUBRIK: Keine Anzeige gefunden (weder DISPLAY noch WAYLAND_DISPLAY) – "
                   "NUBRIK läuft ohne Oberfläche weiter.\n",
                   stderr);
    return choice;
}
