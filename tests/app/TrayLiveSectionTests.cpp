/*
 * Checks the part of the tray menu that depends on the moment. One test feeds counts, a flag and
 * run titles straight into the function that builds the entries and compares them as plain text.
 * The other puts a menu on a test store, rebuilds it around an event and looks at the resulting
 * actions.
 */
#include "../sessions/StoreTestKit.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "app/TrayLiveSection.h"
#include "app/views/TrayMenu.h"
#include "projects/ProjectStore.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The entries as the menu shows them, separators as "—".
QStringList shown(const QList<TrayLiveSection::Entry>& entries)
{
    QStringList titles;
    for (const auto& entry : entries)
        titles.append(entry.kind == TrayLiveSection::Entry::Kind::separator ? QStringLiteral("—") : entry.title);
    return titles;
}

QStringList runTitles(int count)
{
    QStringList titles;
    for (int i = 1; i <= count; ++i)
        titles.append(QStringLiteral("Lauf %1").arg(i));
    return titles;
}
}

class TrayLiveSectionTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestEnv::freshHome();
        // The shared store outlives a single test, so it is read again once the home is fresh; the
        // other order would load the old home.
        ProjectStore::shared().reload();
    }

    void entriesForTheMoment_data()
    {
        QTest::addColumn<int>("waiting");
        QTest::addColumn<bool>("voiceTool");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QStringList>("titles");
        const QStringList head{"Status anzeigen"};
        // The count appears in brackets only above zero, the separator only with runs and the last
        // fixed entry only with the voice tool.
        QTest::newRow("nothing waits, no voice tool, no runs")
            << 0 << false << 0 << head + QStringList{"Wartet auf dich", "Neues Projekt …"};
        QTest::newRow("three wait, voice tool")
            << 3 << true << 0 << head + QStringList{"Wartet auf dich (3)", "Neues Projekt …", "NB VOICE öffnen"};
        QTest::newRow("one run") << 0 << false << 1
                                 << head + QStringList{"Wartet auf dich", "Neues Projekt …", "—", "Läuft: Lauf 1"};
        // Runs six and seven are dropped without an entry that stands for them.
        QTest::newRow("seven runs, five listed")
            << 1 << false << 7
            << head + QStringList{"Wartet auf dich (1)", "Neues Projekt …", "—", "Läuft: Lauf 1", "Läuft: Lauf 2",
                                  "Läuft: Lauf 3", "Läuft: Lauf 4", "Läuft: Lauf 5"};
    }

    void entriesForTheMoment()
    {
        QFETCH(int, waiting);
        QFETCH(bool, voiceTool);
        QFETCH(int, runs);
        // QTEST fetches the expected "titles" column itself, so it has no QFETCH above.
        QTEST(shown(TrayLiveSection::entries(waiting, voiceTool, runTitles(runs))), "titles");
    }

    // Each opening replaces the section right below the version line; the fixed items stay once.
    void theMenuRebuildsItsSectionWhenItOpens()
    {
        StoreKit kit;
        TrayMenu menu(*kit.store);
        // Counted before the first rebuild, so the number leaves out the live section.
        const int fixed = menu.actions().size();
        menu.rebuildLive();
        // The request makes one session wait between the two rebuilds. Had the second one only
        // added entries, the menu would hold more than the fixed and the current live actions.
        kit.event("s1", "PermissionRequest", {{"tool_name", "Bash"}});
        menu.rebuildLive();
        QCOMPARE(menu.actions().size(), fixed + menu.liveActions().size());
        // Index 0 is the version line, so the live section starts at 1.
        QCOMPARE(menu.actions()[1]->text(), QStringLiteral("Status anzeigen"));
        QCOMPARE(menu.actions()[2]->text(), QStringLiteral("Wartet auf dich (1)"));
        int funnels = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const QAction* action : menu.actions())
            funnels += action->text() == QStringLiteral("Neuen Funnel bauen …");
        QCOMPARE(funnels, 1);

        QSignalSpy status(&menu, &TrayMenu::statusRequested);
        menu.actions()[1]->trigger();
        QTRY_COMPARE(status.count(), 1);
    }
};

NUBRIK_TEST(TrayLiveSectionTests);
#include "TrayLiveSectionTests.moc"
