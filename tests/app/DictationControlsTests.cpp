/*
 * Drives the dictation controls against the one shared Dictation engine. Tests that dictate first
 * build a FakeDictation, which swaps the engine's recogniser, microphone and clock; then they
 * click buttons or send key events and play the recogniser's part with say() and finish(). Results
 * show in the widgets and in two lists, clipboard and notices, filled by hooks that initTestCase
 * installs and cleanupTestCase takes out again. The remaining tests check plain rules from data
 * tables: bar heights, modifier matching and status texts.
 */
#include "DictationFakes.h"
#include "TestRegistry.h"
#include "sessions/DictationDelivery.h"
#include "ui/DictationHotkey.h"
#include "status/views/DictationHUD.h"
#include "ui/views/LevelBars.h"
#include "ui/views/MicButton.h"
#include "app/views/DictationAlert.h"
#include "app/views/PushToTalk.h"
#include "ui/DashboardSelection.h"
#include "sessions/views/TerminalDictationButton.h"
#include "platform/Clipboard.h"
#include "agents/AgentSession.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {
// An upper bound for polling, not a delay: the QTRY macros go on as soon as their condition holds,
// so the full 10 s pass only when a test fails.
constexpr int kWaitMs = 10000;
const Qt::KeyboardModifiers kCombination = Qt::ControlModifier | Qt::AltModifier;
}

// The microphone and terminal buttons and Ctrl+Alt+Space push-to-talk, driving the engine with a
// fake recogniser and microphone.
class DictationControlsTests : public QObject {
    Q_OBJECT

    QStringList clipboard;
    // One entry per notification, joined as "title: body", so a single comparison checks both
    // parts and how many there were.
    QStringList notices;
    std::function<void(const QString&, const QString&)> savedNotify;

    // A key event as the window system delivers it: to the window first.
    static bool key(QWidget* window, bool press, Qt::KeyboardModifiers modifiers, bool repeat = false,
                    int code = Qt::Key_Space)
    {
        // Only Space carries text. A line edit inserts the text of an event it is given, so this
        // blank shows whether a press was swallowed or typed.
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, code, modifiers,
                        code == Qt::Key_Space ? QStringLiteral(" ") : QString(), repeat);
        // Sent to the QWindow, so the event passes the window-level handling before Qt hands it to
        // the focus widget. windowHandle() is null until the native window exists, so call show()
        // before key(). sendEvent() is synchronous, which lets callers check the result on the
        // next line.
        QApplication::sendEvent(window->windowHandle(), &event);
        return event.isAccepted();
    }

    // Looks through the top-level windows because the tests hold no pointer to the box. A box that
    // is closed but not yet deleted is still in that list, so visibility decides.
    static QMessageBox* shownAlert()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                return box;
        return nullptr;
    }

    // The title bar of a small dialog keeps about 120 px for its bold title beside the window
    // manager's buttons (it showed "Kein Zug…Mikrofon"); the message itself stands in the box.
    static void verifyTitleFits(const QMessageBox& box)
    {
        // Bold glyphs usually run wider, so measuring with the regular face could pass a title
        // that is cut in the title bar.
        QFont font = box.font();
        font.setBold(true);
        const int title = QFontMetrics(font).horizontalAdvance(box.windowTitle());
        // A failing QVERIFY2 returns from this helper only: the failure is recorded, but the
        // calling test runs on.
        QVERIFY2(title <= 120, qPrintable(QStringLiteral("%1 px for \"%2\"").arg(title).arg(box.windowTitle())));
    }

private slots:
    void initTestCase()
    {
        // notifyLink() hands out a reference to a function shared by the whole process. The lambda
        // below captures this, so the old function has to come back before the test object goes.
        savedNotify = DictationDelivery::notifyLink();
        DictationDelivery::notifyLink() = [this](const QString& title, const QString& body) { notices << title + ": " + body; };
        // Tests compare copied text in this list and need not read the system clipboard, which
        // other programs can change.
        Clipboard::upcalls().setText = [this](const QString& text) { clipboard.append(text); };
        // The hotkey tests need this object: they read PushToTalk::instance() and its overlay.
        PushToTalk::install();
    }
    void cleanupTestCase()
    {
        DictationDelivery::notifyLink() = savedNotify;
        // Resets every upcall, not just setText; unlike the notification link, no earlier value is
        // kept.
        Clipboard::upcalls() = {};
    }
    // Qt Test runs this before each test function and each data row, so the lists hold only what
    // the current row caused.
    void init()
    {
        clipboard.clear();
        notices.clear();
    }

    // Every partial text lands after the field's text, and the final one stays.
    void micButtonWritesIntoItsField()
    {
        FakeDictation fake;
        QPlainTextEdit field("Baue eine Seite");
        MicButton mic(&field, "Einsprechen");
        QVERIFY(mic.isEnabled());
        QCOMPARE(mic.toolTip(), QString("Einsprechen"));
        mic.click();
        QVERIFY(mic.isMine());
        QCOMPARE(mic.toolTip(), QString("Aufnahme beenden"));
        fake.recognizer()->say("mit");
        QCOMPARE(field.toPlainText(), QString("Baue eine Seite mit"));
        // A partial text replaces the one before it. The base "Baue eine Seite" stays fixed, so
        // "mit" followed by "mit Kontaktformular." must not give "mit mit Kontaktformular.".
        fake.recognizer()->say("mit Kontaktformular.");
        QCOMPARE(field.toPlainText(), QString("Baue eine Seite mit Kontaktformular."));
        mic.click();
        QVERIFY(!mic.isMine());
        // The button has already given up the recording here, yet the final text still has to
        // reach its field.
        fake.recognizer()->finish("mit Kontaktformular.");
        QCOMPARE(field.toPlainText(), QString("Baue eine Seite mit Kontaktformular."));
    }

    // While one button records, a second one's click only stops the first.
    void secondButtonOnlyStopsTheFirst()
    {
        FakeDictation fake;
        QPlainTextEdit first, second("bleibt");
        MicButton one(&first, "Einsprechen"), two(&second, "Einsprechen");
        one.click();
        fake.recognizer()->say("eins");
        two.click();
        QVERIFY(!Dictation::shared().recording());
        QVERIFY(!one.isMine() && !two.isMine());
        // Still one recogniser: the click on the second button did not start a dictation of its
        // own.
        QCOMPARE(fake.recognizers.size(), 1);
        // The stopped dictation still owes its final text, which belongs to the first field even
        // though the second button did the stopping.
        fake.recognizer()->finish("eins");
        QCOMPARE(first.toPlainText(), QString("eins"));
        QCOMPARE(second.toPlainText(), QString("bleibt"));
    }

    // Without a recogniser the controls still take a click (which says what is missing) and
    // their tooltip says why; the terminal button needs a terminal and a session that has not ended.
    void buttonsSayWhyTheyAreOff_data()
    {
        QTest::addColumn<bool>("recognizer");
        QTest::addColumn<QString>("tty");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("help");
        QTest::newRow("no recogniser") << false << "pts/3" << false << true << Dictation::kUnavailableHelp;
        QTest::newRow("ready") << true << "pts/3" << false << true << "Einsprechen und an Codex im Terminal schicken";
        QTest::newRow("no terminal") << true << "" << false << false << "Terminal dieser Sitzung unbekannt";
        // Only the enabled flag differs from "ready": an ended session disables the button but
        // leaves the tooltip as it was.
        QTest::newRow("ended") << true << "pts/3" << true << false << "Einsprechen und an Codex im Terminal schicken";
    }
    void buttonsSayWhyTheyAreOff()
    {
        QFETCH(bool, recognizer);
        QFETCH(QString, tty);
        QFETCH(bool, ended);
        QFETCH(bool, enabled);
        QFETCH(QString, help);
        FakeDictation fake;
        // FakeDictation's constructor sets a recogniser, so this row has to clear the setting
        // afterwards, and before the buttons are built.
        if (!recognizer)
            FakeDictation::setRecognizer({});
        AgentSession session("s", "/tmp", Agent::codex);
        // For the "no terminal" row tty stays as the AgentSession constructor left it.
        if (!tty.isEmpty())
            session.tty = tty;
        if (ended)
            session.state = SessionState::ended;
        // The compact form has to agree with the full one in state and tooltip.
        for (const bool compact : {false, true}) {
            TerminalDictationButton button(&session, compact);
            QCOMPARE(button.isEnabled(), enabled);
            QCOMPARE(button.toolTip(), help);
        }
        // The plain microphone button depends on the recogniser alone, so it stays enabled in the
        // rows without a terminal and with an ended session.
        QPlainTextEdit field;
        MicButton mic(&field, "Einsprechen");
        QVERIFY(mic.isEnabled());
        QCOMPARE(mic.toolTip(), recognizer ? QString("Einsprechen") : Dictation::kUnavailableHelp);
    }

    // A click without a recogniser says what is missing and leads to the setting, in a window
    // whose title the window manager never has to cut.
    void clickWithoutRecognizerSaysWhereToSetIt()
    {
        FakeDictation fake;
        FakeDictation::setRecognizer({});
        // Context object of the connection: when it goes out of scope the alert is disconnected,
        // and later tests that start without a recogniser open no box.
        QObject wiring;
        QObject::connect(&Dictation::shared(), &Dictation::recognizerMissing, &wiring,
                         [] { DictationAlert::show(DictationAlert::Kind::recognizer); });
        QPlainTextEdit field;
        MicButton mic(&field, "Einsprechen");
        mic.click();
        QMessageBox* box = nullptr;
        // The assignment inside the condition keeps the box for the checks below. Polling allows
        // for an alert that appears only once the event loop runs.
        QTRY_VERIFY_WITH_TIMEOUT((box = shownAlert()), kWaitMs);
        QCOMPARE(box->text(), QStringLiteral("Kein Spracherkenner eingestellt"));
        QVERIFY2(box->informativeText().contains(QStringLiteral("Einstellungen → Diktat")), qPrintable(box->informativeText()));
        verifyTitleFits(*box);
        // Begins on another page, so the later check of item() proves that the button switched to
        // the settings.
        DashboardSelection::shared().setItem(SidebarItem::Kind::start);
        QPushButton* settings = nullptr;
        // The button is found by its label; a changed label leaves the pointer null and fails the
        // QVERIFY after the loop.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("Einstellungen öffnen"))
                settings = qobject_cast<QPushButton*>(button);
        QVERIFY(settings);
        // A settings page already on screen takes the section request at once.
        QStringList sections;
        QObject listener;
        // The signal carries no value, so the section is read when the signal arrives. It must
        // therefore be set before sheetRequestsChanged goes out, or the list stays empty.
        QObject::connect(&DashboardSelection::shared(), &DashboardSelection::sheetRequestsChanged, &listener, [&sections] {
            if (const auto section = DashboardSelection::shared().settingsSection())
                sections.append(*section);
        });
        settings->click();
        QCOMPARE(DashboardSelection::shared().item(), std::optional(SidebarItem(SidebarItem::Kind::settings)));
        QCOMPARE(sections, QStringList{"Diktat"});
        // The selection outlives this test, so the section request is withdrawn and no later
        // settings page finds it.
        DashboardSelection::shared().setSettingsSection(std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!shownAlert(), kWaitMs);
        QVERIFY(!Dictation::shared().recording());
    }

    // The microphone notice keeps its whole message in the box, not in a title that gets cut.
    void microphoneNoticeTitleFits()
    {
        FakeDictation fake;
        // The seam reads this member on each call, so changing it after construction still takes
        // effect.
        fake.hasMicrophone = false;
        QObject wiring;
        QObject::connect(&Dictation::shared(), &Dictation::microphoneMissing, &wiring,
                         [] { DictationAlert::show(DictationAlert::Kind::microphone); });
        Dictation::shared().start("a", true, {}, [](const QString&) {});
        QMessageBox* box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((box = shownAlert()), kWaitMs);
        QCOMPARE(box->text(), QStringLiteral("Kein Zugriff aufs Mikrofon"));
        verifyTitleFits(*box);
        // Closed and waited for, so that shownAlert() in a later test cannot find this box.
        box->close();
        QTRY_VERIFY_WITH_TIMEOUT(!shownAlert(), kWaitMs);
    }

    // A bar at rest is a quarter of the full height: 12 gives 3, and 20 gives the 5 checked at the
    // end of levelBars(). At full level the three middle bars reach the whole height and the outer
    // ones stay below it.
    void levelBars_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QList<qreal>>("heights");
        QTest::newRow("full") << 1.0 << true << QList<qreal>{9.72, 12, 12, 12, 9};
        QTest::newRow("silent") << 0.0 << true << QList<qreal>{3, 3, 3, 3, 3};
        // Level 1.0 is deliberate: inactive bars ignore the level and stay at rest.
        QTest::newRow("resting") << 1.0 << false << QList<qreal>{3, 3, 3, 3, 3};
    }
    void levelBars()
    {
        QFETCH(double, level);
        QFETCH(bool, active);
        QFETCH(QList<qreal>, heights);
        const QList<qreal> bars = LevelBars::heights(level, active, 12);
        // The sizes are compared first because the loop indexes both lists by the length of one.
        QCOMPARE(bars.size(), heights.size());
        for (int i = 0; i < bars.size(); ++i)
            QVERIFY2(qAbs(bars[i] - heights[i]) < 0.001, qPrintable(QString::number(bars[i])));
        QCOMPARE(LevelBars::heights(0, false, 20).first(), 5.0);
    }

    // native is the X11 modifier state. When it is not zero it decides alone and the Qt flags are
    // ignored; zero means there is none, and the Qt flags decide.
    void exactlyCtrlAlt_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<quint32>("native");
        QTest::addColumn<bool>("combination");
        QTest::newRow("Ctrl+Alt") << int(Qt::ControlModifier | Qt::AltModifier) << 0u << true;
        QTest::newRow("Alt alone") << int(Qt::AltModifier) << 0u << false;
        QTest::newRow("Ctrl+Alt+Shift") << int(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) << 0u << false;
        QTest::newRow("no modifier") << int(Qt::NoModifier) << 0u << false;
        // 0x0C is Control (0x04) plus Mod1 (0x08), usually Alt. It matches although Qt reports no
        // modifier at all.
        QTest::newRow("X11 Ctrl+Alt") << int(Qt::NoModifier) << 0x0Cu << true;
        // 0x1C is 0x0C plus 0x10, the usual Num Lock bit, which is ignored. The Lock bit 0x02 in
        // the next row is not, so Caps Lock spoils the combination.
        QTest::newRow("X11 Ctrl+Alt with Num Lock") << int(Qt::AltModifier) << 0x1Cu << true;
        QTest::newRow("X11 Ctrl+Alt with Caps Lock") << int(Qt::AltModifier) << 0x0Eu << false;
        QTest::newRow("X11 Ctrl+AltGr") << int(Qt::AltModifier) << 0x8Cu << false;
        QTest::newRow("X11 Ctrl+Alt+Super") << int(Qt::AltModifier) << 0x4Cu << false;
        // The reverse case: Qt claims Ctrl+Alt, but the state holds only Mod1, and the state wins.
        QTest::newRow("X11 Alt alone") << int(Qt::ControlModifier | Qt::AltModifier) << 0x08u << false;
    }
    void exactlyCtrlAlt()
    {
        QFETCH(int, modifiers);
        QFETCH(quint32, native);
        QFETCH(bool, combination);
        QCOMPARE(DictationHotkey::exactlyCtrlAlt(Qt::KeyboardModifiers(modifiers), native), combination);
    }

    // Held Ctrl+Alt+Space dictates into the focused field with the blank rule; repeats start
    // nothing; Alt+Space alone, the desktops' window menu, types as usual.
    void hotkeyInsertsIntoTheFocusedField_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("result");
        // "Zeile" and "Zeile " end up the same: a blank is added only where the text does not
        // already end in one, and an empty field gets none.
        QTest::newRow("after a word") << "Zeile" << "Zeile neu";
        QTest::newRow("empty") << "" << "neu";
        QTest::newRow("after a blank") << "Zeile " << "Zeile neu";
    }
    void hotkeyInsertsIntoTheFocusedField()
    {
        QFETCH(QString, content);
        QFETCH(QString, result);
        FakeDictation fake;
        QWidget window;
        auto* line = new QLineEdit(content, &window);
        (new QVBoxLayout(&window))->addWidget(line);
        window.show();
        window.activateWindow();
        line->setFocus();
        // focusWidget() is set only while the application has an active window. Without this wait
        // the dictation might find no field and go to the clipboard, as in
        // hotkeyWithoutFieldCopies().
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), line, kWaitMs);

        key(&window, true, kCombination);
        QVERIFY(Dictation::shared().recording());
        // A hotkey dictation has the empty owner, so no button takes it for its own.
        QVERIFY(Dictation::shared().owner().isEmpty());
        QVERIFY(PushToTalk::instance()->overlay()->isVisible());
        // The press carried a blank, so unchanged text shows that the combination was swallowed
        // before the field saw it.
        QCOMPARE(line->text(), content);
        // Auto-repeat of the held key. It must not reach the engine as another start, since a
        // start during a recording stops it.
        key(&window, true, kCombination, true);
        QCOMPARE(fake.recognizers.size(), 1);
        QVERIFY(Dictation::shared().recording());
        fake.recognizer()->say("neu");
        key(&window, false, kCombination);
        QVERIFY(!Dictation::shared().recording());
        // The release ends the recording but not the dictation: the overlay stays until the final
        // text has been delivered.
        QVERIFY(PushToTalk::instance()->overlay()->isVisible());
        QCOMPARE(DictationHUD::statusLine(false), QString("Wird erkannt …"));
        fake.recognizer()->finish("neu");
        QCOMPARE(line->text(), result);
        QVERIFY(!PushToTalk::instance()->overlay()->isVisible());
        QVERIFY(clipboard.isEmpty());

        // Without Ctrl the press goes on to the line edit, which appends the blank that the event
        // carries.
        key(&window, true, Qt::AltModifier);
        QVERIFY(!Dictation::shared().recording());
        QCOMPARE(line->text(), result + " ");
    }

    // Releasing Ctrl or Alt first stops the dictation; with no field to take it, the text goes
    // to the clipboard with a notification.
    void hotkeyWithoutFieldCopies_data()
    {
        QTest::addColumn<int>("released");
        QTest::newRow("Alt") << int(Qt::Key_Alt);
        QTest::newRow("Ctrl") << int(Qt::Key_Control);
    }
    void hotkeyWithoutFieldCopies()
    {
        QFETCH(int, released);
        FakeDictation fake;
        QWidget window;
        window.show();
        window.activateWindow();
        // Being exposed is enough here: the test wants no focused field, only a native window to
        // receive the keys.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        key(&window, true, kCombination);
        QVERIFY(Dictation::shared().recording());
        fake.recognizer()->say("hallo Welt");
        // Only the modifier is released, Space never is, so the end of the hold cannot depend on a
        // Space release.
        key(&window, false, Qt::NoModifier, false, released);
        QVERIFY(!Dictation::shared().recording());
        QVERIFY(!PushToTalk::instance()->isHolding());
        fake.recognizer()->finish("hallo Welt");
        QCOMPARE(clipboard, QStringList{"hallo Welt"});
        QCOMPARE(notices, QStringList{"Diktat kopiert: " + DictationDelivery::kNoFieldBody});
    }

    // Without a recogniser the combination is no hotkey: it reaches the app.
    void hotkeyNeedsARecognizer()
    {
        FakeDictation fake;
        FakeDictation::setRecognizer({});
        // With the hotkey off, a taken key or a missing X11 does not matter, so there is no status
        // line either.
        QCOMPARE(DictationHotkey::statusText(), QString());
        QWidget window;
        auto* line = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(line);
        window.show();
        line->setFocus();
        key(&window, true, kCombination);
        QVERIFY(!Dictation::shared().recording());
        QVERIFY(fake.recognizers.isEmpty());
    }

    // Only the states in which the key cannot be had give a text; "grabbed" and "none" give the
    // empty one.
    void hotkeyStatusText_data()
    {
        QTest::addColumn<int>("reach");
        QTest::addColumn<QString>("text");
        QTest::newRow("grabbed") << int(DictationHotkey::Reach::grabbed) << "";
        QTest::newRow("none") << int(DictationHotkey::Reach::none) << "";
        QTest::newRow("taken") << int(DictationHotkey::Reach::taken) << "Strg+Alt+Leertaste ist auf diesem Rechner schon belegt.";
        QTest::newRow("no X11") << int(DictationHotkey::Reach::notX11) << "Strg+Alt+Leertaste geht nur unter X11.";
    }
    void hotkeyStatusText()
    {
        QFETCH(int, reach);
        QFETCH(QString, text);
        // The reach is shared by the whole process, so the value found here is put back after the
        // comparison.
        const DictationHotkey::Reach saved = DictationHotkey::reach();
        DictationHotkey::setReach(DictationHotkey::Reach(reach));
        QCOMPARE(DictationHotkey::statusText(), text);
        DictationHotkey::setReach(saved);
    }
};

NUBRIK_TEST(DictationControlsTests);
#include "DictationControlsTests.moc"
