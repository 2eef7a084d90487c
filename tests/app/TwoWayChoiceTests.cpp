/*
 * Runs one test over a table of screens that each offer a segmented choice. It clicks the option
 * that is not selected, asks the screen's model or the stored setting for the result, and compares
 * pictures of the picker from before and after. What differs between screens sits in the table, so
 * another screen needs a row and no new test.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/views/SegmentedControl.h"
#include "core/Defaults.h"
#include "dashboard/views/NewSessionSheet.h"
#include "funnel/assist/DesignBasePickerModel.h"
#include "funnel/assist/views/DesignBasePicker.h"
#include "funnel/model/FunnelDraft.h"
#include "funnelscan/FunnelHackPageModel.h"
#include "funnelscan/views/FunnelHackView.h"
#include "sessions/Store.h"
#include "sessions/views/SetupView.h"

#include <QAbstractButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {
// One screen with a choice between options: how to make it, the picker's name in it, the
// option to pick and what the screen then holds.
struct Choice {
    // The screen may keep references to the store and the draft, so both have to outlive it.
    std::function<std::unique_ptr<QWidget>(Store&, FunnelDraft&)> make;
    QString picker;
    QString other;
    // Reads the value behind the picker, so a click that changes only the control itself is
    // noticed.
    std::function<QString(QWidget&)> chosen;
};

std::optional<QString> noTool(const QString&)
{
    return std::nullopt;
}

// Takes the place of the function that starts an agent and reports that none was started, so the
// sheet launches nothing.
bool noStart(Agent, const QString&, const AgentRun::Options&)
{
    return false;
}

const QList<std::pair<const char*, Choice>>& choices()
{
    // Static, because callers keep references to its entries. The casts in the readers are
    // unchecked and hold only because the same row makes a screen of that class.
    static const QList<std::pair<const char*, Choice>> table{
        {"Einrichtung: KI-Agent",
         {[](Store&, FunnelDraft&) { return std::make_unique<SetupView>(); }, "agentChoice", "codex",
          [](QWidget&) { return rawValue(standardAgent()); }}},
        {"Funnel-Builder: Hell oder dunkel?",
         {[](Store&, FunnelDraft& draft) { return std::make_unique<DesignBasePicker>(draft, noTool); }, "tone", "dunkel",
          [](QWidget& screen) { return static_cast<DesignBasePicker&>(screen).model().tone(); }}},
        {"Funnel-Hacking: Analyse danach mit",
         {[](Store&, FunnelDraft&) { return std::make_unique<FunnelHackView>(); }, "analysisAgent", "codex",
          [](QWidget& screen) { return rawValue(static_cast<FunnelHackView&>(screen).model().agent()); }}},
        {"Neue Sitzung: KI-Agent",
         {[](Store& store, FunnelDraft&) { return std::make_unique<NewSessionSheet>(store, &noStart); }, "agent", "codex",
          [](QWidget& screen) { return rawValue(static_cast<NewSessionSheet&>(screen).model().agent); }}},
    };
    return table;
}

QImage look(QWidget& widget)
{
    return widget.grab().toImage();
}
}

// A choice that looks the same whichever option is picked tells the user nothing.
class TwoWayChoiceTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        // init() runs before every row, so an agent picked in one row is not already selected in
        // the next.
        Defaults::shared().reload();
        // The switch is shared by the whole process, which is why cleanupTestCase() turns it on
        // again.
        FunnelDraft::persist = false;
    }
    void cleanupTestCase() { FunnelDraft::persist = true; }

    void thePickedOptionShows_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < choices().size(); ++i)
            QTest::newRow(choices()[i].first) << i;
    }
    void thePickedOptionShows()
    {
        QFETCH(int, row);
        const Choice& choice = choices()[row].second;
        Store store;
        FunnelDraft draft;
        const std::unique_ptr<QWidget> screen = choice.make(store, draft);
        screen->resize(900, 700);
        screen->show();
        auto* picker = screen->findChild<SegmentedControl*>(choice.picker);
        QVERIFY(picker);
        QVERIFY(!picker->value().isEmpty());
        // With the other option already selected, the click would change nothing and the pictures
        // could not differ.
        QVERIFY(picker->value() != choice.other);
        const QImage before = look(*picker);

        QTest::mouseClick(picker->segment(choice.other), Qt::LeftButton);
        QCOMPARE(choice.chosen(*screen), choice.other);
        QCOMPARE(picker->value(), choice.other);
        const QImage after = look(*picker);
        // Images of different size are unequal anyway, so without this check a mere resize would
        // pass as a visible choice.
        QCOMPARE(after.size(), before.size());
        QVERIFY(after != before);
    }
};

NUBRIK_TEST(TwoWayChoiceTests);
#include "TwoWayChoiceTests.moc"
