/*
 * Parses the arguments once and then prints the help, writes one PNG or runs the desktop window; a
 * bad command line ends with 2, a failed picture, display or instance claim with 1. In window mode
 * the primary instance passes each loaded snapshot to the window, while a later start hands over
 * its arguments and leaves. Both modes that need Qt's application object settle QT_QPA_PLATFORM
 * before they create it, because Qt reads the variable at construction.
 */
#include "WidgetMain.h"
#include "ui/Brand.h"
#include "core/NubrikError.h"
#include "platform/DisplayPlatform.h"
#include "platform/SingleInstance.h"
#include "widget/WidgetCommandLine.h"
#include "widget/WidgetOpener.h"
#include "widget/WidgetTimeline.h"
#include "widget/views/WidgetWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {
constexpr qreal kRenderScale = 2;

void say(FILE* stream, const QString& text)
{
    // Converted to the locale's encoding for the terminal; the flush brings the text out at once
    // even when the stream is a buffered pipe.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

std::optional<WidgetSnapshot> shownSnapshot(bool preview)
{
    return preview ? std::optional(WidgetFace::sample()) : WidgetTimeline::load();
}

int render(const WidgetCommandLine& line, int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Precondition: line.size holds a value in render mode. A window start may leave it unset and
    // then keeps the size the window chose itself.
    const WidgetFace face = WidgetFace::of(*line.size, shownSnapshot(line.preview));
    const QImage image = WidgetPainter::render(face, kRenderScale);
    if (!image.save(line.output, "PNG")) {
        say(stderr, QStringLiteral("nubrik-widget: Das Bild %1 ließ sich nicht schreiben. Gibt es den Ordner, "
                                   "und darf er beschrieben werden?\n")
                        .arg(QDir::toNativeSeparators(QFileInfo(line.output).absoluteFilePath())));
        return 1;
    }
    return 0;
}

int show(const WidgetCommandLine& line, int argc, char** argv)
{
    const DisplayPlatform::Choice display = DisplayPlatform::choose(QProcessEnvironment::systemEnvironment());
    if (display.headless) {
        say(stderr, QStringLiteral("nubrik-widget: Keine Anzeige gefunden (weder DISPLAY noch WAYLAND_DISPLAY). "
                                   "Das Widget braucht einen Desktop; ein Bild ohne Anzeige zeichnet "
                                   "nubrik-widget --render.\n"));
        return 1;
    }
    // Under Wayland it asks for X11 (XWayland), as the app does: only there does its place hold.
    if (!display.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", display.platform);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nubrik-widget"));
    QApplication::setOrganizationName(QStringLiteral("nubrik2"));
    QApplication::setApplicationVersion(Brand::version());
    QGuiApplication::setDesktopFileName(QStringLiteral("nubrik-widget"));
    // The process ends through closeRequested, connected to quit() below, and not because no
    // window is visible any more.
    QApplication::setQuitOnLastWindowClosed(false);

    // One widget per user: a later start brings the first one forward (in the size it names).
    // The preview is a look at the example and stands beside it.
    SingleInstance instance(QStringLiteral("nubrik-widget"));
    // The claim comes before the window is built, so a secondary start returns 0 without ever
    // showing one. mid(1) drops the program name, which gives the handler below the same kind of
    // list that run() parses.
    if (!line.preview) {
        QString error;
        switch (instance.claim(QApplication::arguments().mid(1), &error)) {
        case SingleInstance::Role::secondary: return 0;
        case SingleInstance::Role::failed: say(stderr, QStringLiteral("nubrik-widget: %1\n").arg(error)); return 1;
        case SingleInstance::Role::primary: break;
        }
    }

    WidgetWindow window(WidgetOpener::open, !line.preview);
    QObject::connect(&window, &WidgetWindow::closeRequested, &app, &QCoreApplication::quit);
    if (line.size)
        window.setWidgetSize(*line.size);
    // Runs in the first process with the arguments of a later start. The size is applied before
    // showInPlace(); without one the current size stays.
    instance.setHandler([&window](const QStringList& arguments) {
        try {
            if (const auto size = WidgetCommandLine::parse(arguments).size)
                window.setWidgetSize(*size);
        } catch (const NubrikError&) {
            // A mistyped second start still brings the widget forward.
        }
        window.showInPlace();
        return QByteArray();
    });

    WidgetTimeline timeline;
    if (line.preview) {
        window.setSnapshot(WidgetFace::sample());
    } else {
        // Connected before start(), which loads and emits loaded() before it returns. The other
        // way round, the window would come up without the first snapshot and get one only at the
        // next reload.
        QObject::connect(&timeline, &WidgetTimeline::loaded, &window,
                         [&window, &timeline] { window.setSnapshot(timeline.current()); });
        timeline.start();
    }
    window.showInPlace();
    return app.exec();
}
}

int WidgetMain::run(int argc, char** argv)
{
    QStringList arguments;
    // Built by hand from index 1, past the program name, because no application object exists yet
    // that could supply the arguments.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    WidgetCommandLine line;
    try {
        line = WidgetCommandLine::parse(arguments);
    } catch (const NubrikError& error) {
        say(stderr, QStringLiteral("nubrik-widget: %1\n").arg(error.message));
        return 2;
    }
    switch (line.mode) {
    case WidgetCommandLine::Mode::help: say(stdout, WidgetCommandLine::help()); return 0;
    case WidgetCommandLine::Mode::render: return render(line, argc, argv);
    case WidgetCommandLine::Mode::window: break;
    }
    return show(line, argc, argv);
}
