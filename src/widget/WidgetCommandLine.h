#pragma once
#include "widget/WidgetSize.h"

#include <QString>
#include <QStringList>
#include <optional>

// The command line of `nubrik-widget`:
//   [--size small|medium|large] [--preview]              the widget on the desktop
//   --render small|medium|large <datei.png> [--preview]  one picture, then the program ends
//   --help                                               the German help
struct WidgetCommandLine {
    enum class Mode { window, render, help };

    Mode mode = Mode::window;
    std::optional<WidgetSize> size; // --size, or the size of --render
    bool preview = false;           // the built-in example instead of the file
    QString output;                 // the picture file of --render

    bool operator==(const WidgetCommandLine&) const = default;

    // Throws NubrikError with a German message for an unknown or incomplete argument.
    static WidgetCommandLine parse(const QStringList& arguments);
    static QString help();
};
