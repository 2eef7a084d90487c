#include "Main.h"
#include "ui/Brand.h"
#include "status/DeepLink.h"
#include "app/Intent.h"
#include "app/IntentCall.h"
#include "app/Intents.h"
#include "app/views/AppDelegate.h"
#include "ui/views/BrandStyle.h"
#include "diagnostics/NotchTest.h"
#include "diagnostics/SelfTest.h"
#include "diagnostics/views/ClickTest.h"
#include "diagnostics/views/Snapshot.h"
#include "core/StallGuard.h"
#include "notch/views/NotchPanel.h"
#include "platform/AppIdentity.h"
#include "platform/DisplayPlatform.h"
#include "platform/QtTranslations.h"
#include "platform/SingleInstance.h"
#include "preview/PreviewLauncher.h"
#include "sessions/Migration.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QtConcurrent>
#include <cstdio>

namespace {
QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}
}

int Main::run(int argc, char** argv)
{
    const QStringList arguments = argumentsOf(argc, argv);
    // An intent's caller needs no display: it only talks to the running app.
    if (Intent::isIntent(arguments)) {
        QCoreApplication caller(argc, argv);
        return IntentCall::run(arguments);
    }
    DisplayPlatform::apply();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nubrik"));
    QApplication::setOrganizationName(QStringLiteral("nubrik2"));
    QApplication::setApplicationVersion(Brand::version());
    QGuiApplication::setDesktopFileName(QStringLiteral("nubrik"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The preview process the app starts for its web views runs instead of the app.
    if (const std::optional<int> status = PreviewLauncher::runProcessIfAsked(arguments))
        return *status;
    AppIdentity::markAsApp();
    // Qt's own texts (shortcuts, standard buttons) in the app's language.
    QtTranslations::installGerman();
    // Reading the font configuration takes a while; it runs beside the start until a screen needs it.
    QFuture<bool> fonts = QtConcurrent::run(&Brand::registerFonts);
    // Whatever way the start ends, the fonts are in before the application goes.
    const auto fontsIn = qScopeGuard([&fonts] { fonts.waitForFinished(); });
    // Before any store reads its file, so the project store (and the diagnostic modes) find
    // version 1's projects.
    Migration::run();
    // Only the diagnostic modes take arguments besides links; they draw at once.
    if (!arguments.isEmpty())
        fonts.waitForFinished();

    // The diagnostic modes run instead of the app, before the single-instance claim: they
    // never reach a running Nubrik, its socket, its port, the tray or the user's settings.
    NotchTest::surfaceMaker() = [](Store& store, NotchModel& model) { return std::make_unique<NotchPanel>(store, model); };
    if (SelfTest::runIfRequested(arguments))
        return 0;
    if (const std::optional<int> status = Snapshot::runIfRequested(arguments))
        SelfTest::end(*status);
    if (const std::optional<int> status = ClickTest::runIfRequested(arguments))
        SelfTest::end(*status);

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
    AppDelegate delegate;
    instance.setHandler(Intents::answer);
    QMetaObject::invokeMethod(&delegate, &AppDelegate::applicationDidFinishLaunching, Qt::QueuedConnection);
    // A link that started the app is opened once it is up.
    if (const QStringList links = QApplication::arguments().mid(1); !links.isEmpty())
        QMetaObject::invokeMethod(&delegate, [links] { DeepLink::open(links); }, Qt::QueuedConnection);
    // Agents may call in from here on; their requests wait in the event queue behind the
    // launch sequence queued above, while the screens are prepared.
    const std::optional<QString> portError = delegate.listen();
    fonts.waitForFinished();
    BrandStyle::applyApplication();
    if (portError) {
        // The launch sequence must not run behind the alert.
        QCoreApplication::removePostedEvents(&delegate);
        AppDelegate::reportStartFailure(*portError);
        return 1;
    }
    return app.exec();
}
