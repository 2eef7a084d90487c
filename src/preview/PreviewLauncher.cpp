#include "PreviewLauncher.h"
#include "PreviewProcess.h"
#include "core/AppEvents.h"
#include "platform/ModuleHook.h"

#include <QCoreApplication>
#include <QOpenGLContext>

// Qt's own, exported by Qt GUI: the context QGuiApplication makes when asked to share.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {
std::function<void(const Project&)>& installed()
{
    static std::function<void(const Project&)> show;
    return show;
}

// The web engine draws through OpenGL contexts shared with the application's. QGuiApplication
// makes that shared context at start only when told before; the app leaves it out (it maps
// the system's whole OpenGL stack) and makes it here, the same way, before the engine loads,
// which then finds it and starts as when linked in. Qt still reads the attribute later (Qt
// Quick widgets keep their scene across windows with it) and says once that it "must be set
// before QCoreApplication is created": true for the context, which is made here instead.
void shareOpenGlContexts()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    // Set even when it could not be made, as QGuiApplication does: the engine then draws
    // without OpenGL (on the offscreen platform, say).
    context->create();
    qt_gl_set_global_share_context(context);
}

ModuleHook<std::function<int(int)>>& process()
{
    static ModuleHook<std::function<int(int)>> hook(QStringLiteral("preview"), shareOpenGlContexts);
    return hook;
}
}

void PreviewLauncher::install(std::function<void(const Project&)> show)
{
    installed() = std::move(show);
}

void PreviewLauncher::installProcess(std::function<int(int fd)> run)
{
    process().install(std::move(run));
}

bool PreviewLauncher::load()
{
    return process().get() != nullptr;
}

void PreviewLauncher::show(const Project& project)
{
    if (installed())
        installed()(project);
    else
        Q_EMIT AppEvents::shared().userNotice(QStringLiteral("Vorschau nicht verfügbar"),
                                              QStringLiteral("Die Vorschau ließ sich nicht laden. Installiere Nubrik bitte neu."));
}

std::optional<int> PreviewLauncher::runProcessIfAsked(const QStringList& arguments)
{
    if (arguments.value(0) != PreviewProcess::kFlag)
        return std::nullopt;
    bool number = false;
    const int fd = arguments.value(1).toInt(&number);
    const auto* run = number && fd >= 0 ? process().get() : nullptr;
    if (!run)
        return 2;
    return (*run)(fd);
}
