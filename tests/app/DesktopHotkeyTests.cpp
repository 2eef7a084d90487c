#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Dictation.h"
#include "ui/DictationHotkey.h"
#include "app/views/PushToTalk.h"
#include "core/Defaults.h"
#include "dashboard/views/SettingsView.h"
#include "sessions/Store.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {
constexpr int kWaitMs = 20000;
constexpr quint16 kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// A skip in initTestCase would end every later class of the executable too.
constexpr const char* kOnlyInsideX = "runs inside the X server that DesktopHotkeyTests starts";

// Another X client: what a desktop's window manager or hotkey daemon does to a combination.
class OtherClient {
public:
    OtherClient() : connection(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(connection); }

    bool connected() const { return !xcb_connection_has_error(connection); }

    // Grabs Space with `modifiers` on the root window; false when another client holds it.
    bool grabSpace(quint16 modifiers)
    {
        const auto cookie = xcb_grab_key_checked(connection, 1, root(), modifiers, space(), XCB_GRAB_MODE_ASYNC,
                                                 XCB_GRAB_MODE_ASYNC);
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(connection, cookie), &std::free);
        return !error;
    }

    void releaseSpace(quint16 modifiers)
    {
        xcb_ungrab_key(connection, space(), root(), modifiers);
        xcb_flush(connection);
    }

    // Whether some other client holds Space with `modifiers`; leaves it as it was.
    bool taken(quint16 modifiers)
    {
        if (!grabSpace(modifiers))
            return true;
        releaseSpace(modifiers);
        return false;
    }

private:
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root; }

    xcb_keycode_t space() const
    {
        std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(xcb_key_symbols_alloc(connection),
                                                                                  &xcb_key_symbols_free);
        std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(xcb_key_symbols_get_keycode(symbols.get(), 0x0020),
                                                                   &std::free);
        return codes ? *codes : XCB_NO_SYMBOL;
    }

    xcb_connection_t* connection;
};

void setRecognizer(const QString& program)
{
    Defaults::shared().set(Dictation::kRecognizerKey, program);
}
}

// Push-to-talk's real X11 grab in an X server with openbox: DesktopHotkeyTests starts both
// and runs this class inside them, on Qt's xcb platform.
class DesktopHotkeyOnX : public QObject {
    Q_OBJECT

    std::unique_ptr<OtherClient> other;

    static bool insideX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // Connects the other client and waits until openbox is up: it holds its window menu's Alt+Space.
    bool openboxUp()
    {
        if (!other)
            other = std::make_unique<OtherClient>();
        return other->connected() && QTest::qWaitFor([this] { return other->taken(XCB_MOD_MASK_1); }, kWaitMs);
    }

private slots:
    void cleanupTestCase() { setRecognizer(QString()); }

    void theDefaultCombinationIsFreeBesideOpenbox()
    {
        if (!insideX())
            QSKIP(kOnlyInsideX);
        QVERIFY(openboxUp());
        setRecognizer(TestEnv::fixture("bin/fake-recognizer"));
        PushToTalk::install();
        QCOMPARE(DictationHotkey::reach(), DictationHotkey::Reach::grabbed);
        QVERIFY(other->taken(kCtrlAlt));
        setRecognizer(QString());
        QCOMPARE(DictationHotkey::reach(), DictationHotkey::Reach::none);
        QTRY_VERIFY_WITH_TIMEOUT(!other->taken(kCtrlAlt), kWaitMs);
    }

    // Setting the recogniser on the settings page shows the refusal there without a rebuild.
    void aTakenCombinationShowsAtOnce()
    {
        if (!insideX())
            QSKIP(kOnlyInsideX);
        QVERIFY(openboxUp());
        PushToTalk::install();
        QTRY_VERIFY_WITH_TIMEOUT(other->grabSpace(kCtrlAlt), kWaitMs);
        Store store;
        SettingsView view(store);
        view.show();
        QVERIFY(view.hotkeyStatusLabel()->isHidden());
        setRecognizer(TestEnv::fixture("bin/fake-recognizer"));
        QVERIFY(!view.hotkeyStatusLabel()->isHidden());
        QCOMPARE(view.hotkeyStatusLabel()->text(), "Strg+Alt+Leertaste ist auf diesem Rechner schon belegt.");
        other->releaseSpace(kCtrlAlt);
    }

    // Once the other program lets the key go, the app takes it by itself and the line goes.
    void aKeyLetGoIsTakenAgain()
    {
        if (!insideX())
            QSKIP(kOnlyInsideX);
        QVERIFY(openboxUp());
        setRecognizer(QString());
        PushToTalk::install();
        QTRY_VERIFY_WITH_TIMEOUT(other->grabSpace(kCtrlAlt), kWaitMs);
        Store store;
        SettingsView view(store);
        view.show();
        setRecognizer(TestEnv::fixture("bin/fake-recognizer"));
        QCOMPARE(DictationHotkey::reach(), DictationHotkey::Reach::taken);
        QVERIFY(!view.hotkeyStatusLabel()->isHidden());
        other->releaseSpace(kCtrlAlt);
        QTRY_COMPARE_WITH_TIMEOUT(DictationHotkey::reach(), DictationHotkey::Reach::grabbed, kWaitMs);
        QVERIFY(view.hotkeyStatusLabel()->isHidden());
        QVERIFY(other->taken(kCtrlAlt));
    }
};

// Starts Xvfb with openbox and runs DesktopHotkeyOnX in it.
class DesktopHotkeyTests : public QObject {
    Q_OBJECT
private slots:
    void pushToTalkUnderOpenbox()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty())
            QSKIP("Xvfb or openbox is missing (Debian packages xvfb, openbox): no real X server for the hotkey");
        QProcess server;
        server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"});
        // The display number arrives once the server listens.
        QVERIFY(server.waitForReadyRead(kWaitMs));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), ":" + QString::fromLatin1(server.readLine()).trimmed());
        QProcess desktop;
        desktop.setProcessEnvironment(environment);
        desktop.start(openbox, {"--sm-disable"});
        QVERIFY(desktop.waitForStarted());

        QProcess inside;
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        inside.setProcessEnvironment(environment);
        inside.setProcessChannelMode(QProcess::MergedChannels);
        inside.start(QCoreApplication::applicationFilePath(), {"DesktopHotkeyOnX"});
        QVERIFY(inside.waitForFinished(3 * kWaitMs));
        const QByteArray log = inside.readAll();
        QVERIFY2(inside.exitStatus() == QProcess::NormalExit && inside.exitCode() == 0, log.constData());
        QVERIFY2(log.contains("PASS   : DesktopHotkeyOnX::aTakenCombinationShowsAtOnce"), log.constData());
        QVERIFY2(log.contains("PASS   : DesktopHotkeyOnX::aKeyLetGoIsTakenAgain"), log.constData());
        for (QProcess* process : {&desktop, &server}) {
            process->terminate();
            process->waitForFinished();
        }
    }
};

NUBRIK_TEST(DesktopHotkeyOnX);
NUBRIK_TEST(DesktopHotkeyTests);
#include "DesktopHotkeyTests.moc"
