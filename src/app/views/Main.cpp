#include "Main.h"
#include "app/Brand.h"
#include "app/views/AppDelegate.h"
#include "app/views/BrandStyle.h"
#include "diagnostics/FunnelExport.h"
#include "core/StallGuard.h"
#include "platform/AppIdentity.h"
#include "platform/DisplayPlatform.h"
#include "platform/QtTranslations.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {
QStringList arguments(int argc, char** argv)
{
    QStringList out;
    for (int i = 0; i < argc; ++i)
        out.append(QFile::decodeName(argv[i]));
    return out;
}
}

int Main::run(int argc, char** argv)
{
    // The export needs neither a display nor the running instance, so it comes first.
    if (const auto status = FunnelExport::runIfRequested(arguments(argc, argv)))
        return *status;

    DisplayPlatform::apply();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nubrik"));
    QApplication::setOrganizationName(QStringLiteral("nubrik2"));
    QApplication::setApplicationVersion(Brand::version());
    QGuiApplication::setDesktopFileName(QStringLiteral("nubrik"));
    QApplication::setQuitOnLastWindowClosed(false);
    AppIdentity::markAsApp();
    // Qt's own texts (shortcuts, standard buttons) in the app's language.
    QtTranslations::installGerman();
    Brand::registerFonts();

    // A later `nubrik` (a link, an intent) hands its arguments to the running one and ends.
    SingleInstance instance;
    QString error;
    switch (instance.claim(QApplication::arguments().mid(1), &error)) {
    case SingleInstance::Role::secondary:
        if (!instance.answer().isEmpty())
            std::printf("%s\n", instance.answer().constData());
        return 0;
    case SingleInstance::Role::failed:
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    case SingleInstance::Role::primary:
        break;
    }

    if (StallGuard::wanted())
        StallGuard::install();
    BrandStyle::applyApplication();
    AppDelegate delegate;
    instance.setHandler([&delegate](const QStringList& arguments) { return delegate.handOver(arguments); });
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
