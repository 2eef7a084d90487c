#pragma once
// The start of a benchmark of screens: offscreen, in a fresh home, the modules the app loads on
// first use installed, the application with the brand's fonts and, where the app's look
// matters, its widget style.
#include "BenchKit.h"
#include "app/modules/MediaModule.h"
#include "app/modules/PreviewModule.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"

#include <QApplication>
#include <QWidget>

namespace BenchKit {
// A benchmark of screens links the modules in (nubrik_ui) and installs them before its
// application exists, as the tests do.
inline void installModules()
{
    PreviewModule::install();
    MediaModule::install();
}

class ScreenBench {
    // Before the application exists: it picks its platform when made.
    struct Offscreen {
        Offscreen()
        {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            installModules();
        }
    };

public:
    enum class Look {
        plain,   // Qt's own fonts and style
        fonts,   // the brand's fonts registered
        branded  // and the app's widget style applied
    };

    ScreenBench(int& argc, char** argv, Folders folders, Look look = Look::branded)
        : home(folders), app(argc, argv)
    {
        if (look != Look::plain)
            Brand::registerFonts();
        if (look == Look::branded)
            BrandStyle::applyApplication();
    }

private:
    Offscreen offscreen;

public:
    Home home;
    QApplication app;
};

// One turn of the app's event loop. Outside a running loop Qt holds deferred deletes back until
// one starts, so widgets replaced meanwhile would all be torn down at once later.
inline void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shows the widget at this size and delivers the show, so that it is laid out and exposed.
inline void showSettled(QWidget& widget, int width, int height)
{
    widget.resize(width, height);
    widget.show();
    QApplication::processEvents();
}
}
