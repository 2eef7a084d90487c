/*
 * Exercises the sidebar's small widgets directly, without a surrounding window: section headers,
 * selectable rows, the session label and the agent badge. Clicks are triggered in code, and the
 * outcome is read from properties, signals and the shared selection. Rows are not linked to one
 * another here; they agree because they all follow that one selection, so tests that click a row
 * set it back to the start item afterwards.
 */
#include "TestRegistry.h"
#include "ui/DashboardSelection.h"
#include "agents/views/AgentTag.h"
#include "dashboard/views/SideHeader.h"
#include "dashboard/views/SideRow.h"
#include "dashboard/views/SidebarSessionRow.h"
#include "agents/AgentSession.h"

#include <QSignalSpy>
#include <QTest>

class SidebarWidgetsTests : public QObject {
    Q_OBJECT
private slots:
    void header_data()
    {
        // Table columns hold plain ints, so -1 stands in for an empty optional and is translated
        // when the header is built.
        QTest::addColumn<int>("open"); // -1: a fixed section
        QTest::addColumn<int>("count"); // -1: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        // The count shows only while a section is collapsed and the number is above zero: 3
        // collapsed gives "SITZUNGEN 3", whereas 0, no count, an open section or a fixed one
        // leaves the bare title.
        QTest::newRow("open hides the count") << 1 << 3 << "SITZUNGEN" << "Einklappen";
        QTest::newRow("collapsed shows it") << 0 << 3 << "SITZUNGEN 3" << "Ausklappen";
        QTest::newRow("collapsed, zero") << 0 << 0 << "SITZUNGEN" << "Ausklappen";
        QTest::newRow("collapsed, no count") << 0 << -1 << "SITZUNGEN" << "Ausklappen";
        QTest::newRow("fixed with a count") << -1 << 3 << "SITZUNGEN" << "";
    }
    void header()
    {
        QFETCH(int, open);
        QFETCH(int, count);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        SideHeader header("Sitzungen", open < 0 ? std::nullopt : std::optional<bool>(open == 1),
                          count < 0 ? std::nullopt : std::optional(count));
        // Reading by property name goes through Qt's meta-object. An unknown property would yield
        // an empty string and fail the comparison.
        QCOMPARE(header.property("text").toString(), text);
        QCOMPARE(header.toolTip(), tip);
        QCOMPARE(header.isEnabled(), open >= 0);
        QCOMPARE(header.hasChevron(), open >= 0);
    }

    void headerToggles()
    {
        SideHeader header("Projekte", true, 4);
        QSignalSpy toggled(&header, &SideHeader::toggledOpen);
        header.click();
        // The click turns the open header into a collapsed one, which is why the count 4 now joins
        // the title. The signal carries the new state, false.
        QCOMPARE(header.isOpen(), std::optional(false));
        QCOMPARE(header.property("text").toString(), QStringLiteral("PROJEKTE 4"));
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.first().first().toBool(), false);
        // Built without an open state, this is a fixed section. Such a header is disabled, as the
        // table test above checks, so a click must not report a toggle.
        SideHeader fixed("Werkzeuge");
        QSignalSpy untouched(&fixed, &SideHeader::toggledOpen);
        fixed.click();
        QCOMPARE(untouched.size(), 0);
    }

    void rowsFollowTheSharedSelection()
    {
        // Set before the rows exist, so the first checks do not depend on what an earlier test
        // left selected.
        DashboardSelection::shared().setItem(SidebarItem::Kind::start);
        SideRow home(SidebarItem::Kind::start, "house", "Start");
        SideRow inbox(SidebarItem::Kind::inbox, "tray", "Wartet auf dich");
        inbox.setCount(2);
        QCOMPARE(inbox.property("text").toString(), QStringLiteral("Wartet auf dich 2"));
        QVERIFY(home.isSelected());
        // The click changes the shared selection, and both rows must react: the clicked one lights
        // up and the other goes out without being touched itself.
        inbox.click();
        QCOMPARE(DashboardSelection::shared().item(), std::optional(SidebarItem(SidebarItem::Kind::inbox)));
        QVERIFY(inbox.isSelected());
        QVERIFY(!home.isSelected());
        DashboardSelection::shared().setItem(SidebarItem::Kind::start);
    }

    void sessionRowNamesFolderAgentAndState()
    {
        // The label is expected to show the last part of the path, so "/home/u/kunde-a" becomes
        // "kunde-a". The session is declared before the row and therefore outlives it, which
        // matters because the label was given its address.
        AgentSession session("s1", "/home/u/kunde-a", Agent::codex);
        session.state = SessionState::waiting;
        auto* label = new SidebarSessionRow(&session);
        SideRow row(SidebarItem::session("s1"), label);
        QCOMPARE(label->name(), QStringLiteral("kunde-a"));
        QCOMPARE(label->stateText(), QStringLiteral("Braucht deine Antwort"));
        QCOMPARE(label->findChild<AgentTag*>()->property("text").toString(), QStringLiteral("Codex"));
        row.click();
        QCOMPARE(DashboardSelection::shared().item(), std::optional(SidebarItem::session("s1")));
        DashboardSelection::shared().setItem(SidebarItem::Kind::start);
    }

    void agentTags()
    {
        const AgentTag claude(Agent::claude);
        const AgentTag codex(Agent::codex, true);
        QCOMPARE(claude.property("text").toString(), QStringLiteral("Claude"));
        // For this agent the tooltip is longer than the badge text, while for the other one both
        // are the same.
        QCOMPARE(claude.toolTip(), QStringLiteral("Claude Code"));
        QCOMPARE(codex.property("text").toString(), QStringLiteral("Codex"));
        QCOMPARE(codex.toolTip(), QStringLiteral("Codex"));
        // The large badge has the larger font and padding.
        QVERIFY(AgentTag::size(Agent::codex, true).width() > AgentTag::size(Agent::codex, false).width() + 4);
    }
};

NUBRIK_TEST(SidebarWidgetsTests);
#include "SidebarWidgetsTests.moc"
