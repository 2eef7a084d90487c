/*
 * Operates a real FunnelStepTech panel and checks what it shows and what it writes into its
 * FunnelDraft. Clicks travel from the widgets to draft.config().tech, while the framework card
 * also depends on FrameworkStore, whose state the tests steer through a VERSION file. The store
 * and the persist flag are shared by all tests here, so each test starts by resetting both.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/views/SegmentedControl.h"
#include "projects/FrameworkStore.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/views/FBChoice.h"
#include "funnel/wizard/views/FunnelStepTech.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {
// The presence of the VERSION file is what counts as installed. An empty string still writes the
// file, nullopt removes it, and removing a file that is not there simply returns false. The shared
// store has to be reloaded afterwards to take up the change.
void install(const std::optional<QString>& version)
{
    if (version)
        TestEnv::writeFile(FrameworkStore::root() + "/VERSION", version->toUtf8());
    else
        QFile::remove(FrameworkStore::root() + "/VERSION");
    FrameworkStore::shared().reload();
}

// Replaces the whole tech block, not single fields. The brace lists of the callers begin with
// agent, framework and hosting, in that order.
void setTech(FunnelDraft& draft, const FunnelConfig::Tech& tech)
{
    FunnelConfig c = draft.config();
    c.tech = tech;
    draft.setConfig(c);
}
}

class TechPanelTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        // With persist off, edits leave no draft file behind; the one test that watches the file
        // turns it on itself.
        FunnelDraft::persist = false;
        install(std::nullopt);
    }
    void cleanupTestCase()
    {
        // The flag is static and outlives this class, so it is put back once after the last test.
        FunnelDraft::persist = true;
        FrameworkStore::shared().reload();
    }

    void frameworkCardFollowsTheInstall_data()
    {
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << std::optional<QString>() << false
                                 << "Installiere das Framework zuerst unter Premium → Framework.";
        QTest::newRow("1.4.0") << std::optional<QString>("1.4.0") << true
                               << "Regelwerk, Skills (nb-funnel, nb-premium-site) und Prüfabläufe. Version 1.4.0.";
        // An empty version is still an install: the card is enabled and the text just has nothing
        // between "Version " and the full stop.
        QTest::newRow("empty version") << std::optional<QString>("") << true
                                       << "Regelwerk, Skills (nb-funnel, nb-premium-site) und Prüfabläufe. Version .";
    }
    void frameworkCardFollowsTheInstall()
    {
        QFETCH(std::optional<QString>, version);
        FunnelDraft draft;
        FunnelStepTech panel(draft);
        // Installed while the panel is open: it follows the store's change.
        install(version);
        QTEST(panel.frameworkCard()->isEnabled(), "enabled");
        QTEST(panel.frameworkText()->text(), "text");
        QVERIFY(panel.basicCard()->isEnabled());
    }

    void storedFrameworkStaysChosenWhileMissing()
    {
        FunnelDraft draft;
        // The draft asks for the framework while init() has removed it. The card must be disabled
        // yet selected, and opening the panel must not rewrite the stored choice.
        setTech(draft, {"claude", true, "none", false});
        FunnelStepTech panel(draft);
        QVERIFY(!panel.frameworkCard()->isEnabled());
        QVERIFY(panel.frameworkCard()->isSelected());
        QVERIFY(!panel.basicCard()->isSelected());
        QVERIFY(draft.config().tech.framework);
    }

    void pickersStoreRawValues()
    {
        FunnelDraft draft;
        FunnelStepTech panel(draft);
        QComboBox* hosting = panel.hostingPicker();
        QCOMPARE(hosting->itemText(0), "Vercel");
        // QComboBox sends activated() for a user's choice, not for setCurrentIndex(), so the test
        // emits it by hand. Emitting does not move the index, so the text checked at the end has
        // to be set by the panel.
        emit hosting->activated(0);
        QCOMPARE(draft.config().tech.hosting, "vercel");
        emit hosting->activated(1);
        QCOMPARE(draft.config().tech.hosting, "none");
        QCOMPARE(hosting->currentText(), "Noch offen");

        // Segments are found by the raw value that goes into the draft; the visible label, such as
        // "Claude Code", is separate.
        panel.agentPicker()->segment("codex")->click();
        QCOMPARE(draft.config().tech.agent, "codex");
        QCOMPARE(panel.agentPicker()->segment("claude")->text(), "Claude Code");
        panel.lovableBox()->click();
        QVERIFY(draft.config().tech.lovable);
    }

    void unknownValuesShowNothingChosen()
    {
        FunnelDraft draft;
        setTech(draft, {"gemini", false, "netlify", false});
        FunnelStepTech panel(draft);
        // -1 is how QComboBox says that no entry is current. Selecting the first one instead would
        // show a choice the draft does not hold.
        QCOMPARE(panel.hostingPicker()->currentIndex(), -1);
        QCOMPARE(panel.agentPicker()->value(), QString());
    }

    void repeatedCardWritesAndSaves()
    {
        FunnelDraft::persist = true;
        FunnelDraft draft;
        setTech(draft, {"claude", false, "none", false});
        draft.saveNow();
        TestEnv::readBytes(FunnelDraft::file());
        // The saved file is deleted so that its return shows a new save, even though the click
        // below chooses the card that is already selected.
        QFile::remove(FunnelDraft::file());
        FunnelStepTech panel(draft);
        QVERIFY(panel.basicCard()->isSelected());
        panel.basicCard()->click();
        QVERIFY(!draft.config().tech.framework);
        // Polls with the event loop running, so a save that is not immediate can still arrive
        // within 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(FunnelDraft::file()), 10000);
        QVERIFY(panel.basicCard()->isSelected());
    }
};

NUBRIK_TEST(TechPanelTests);
#include "TechPanelTests.moc"
