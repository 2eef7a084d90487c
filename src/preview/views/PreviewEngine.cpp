#include "PreviewEngine.h"
#include "preview/PreviewFiles.h"

#include <QCoreApplication>
#include <QWebEngineUrlScheme>
#include <unistd.h>

void PreviewEngine::prepare()
{
    QWebEngineUrlScheme scheme(PreviewFiles::scheme.toLatin1());
    // Host syntax, so /a.css and bilder/x.png inside a page resolve within the scheme.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    // Once the application exists, PreviewLauncher has set it and made the shared context.
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
