/*
 * Tests choosing a funnel kind and editing its pages, both through the FunnelStepType widget and
 * directly through the functions of FunnelStepTypeModel. Either way the change lands in a
 * FunnelDraft, and the tests read it back from config().funnel. Rows are addressed by position,
 * but page texts are looked up by page id, which is why missing and repeated ids have tests of
 * their own.
 */
#include "DraftTest.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelType.h"
#include "funnel/wizard/FunnelStepTypeModel.h"
#include "funnel/wizard/views/FBChoice.h"
#include "funnel/wizard/views/FunnelStepType.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace Model = FunnelStepTypeModel;
using Page = FunnelConfig::Page;

namespace {
// Replaces the complete page list. The brace lists in the tests give id, label, goal, cta,
// enabled, optional and placeholder, in that order.
void setPages(FunnelDraft& draft, const QList<Page>& pages)
{
    FunnelConfig c = draft.config();
    c.funnel.pages = pages;
    draft.setConfig(c);
}

// Gives one word per page, so a single comparison also proves that the other pages kept their
// state.
QStringList enabled(const FunnelDraft& draft)
{
    QStringList out;
    for (const Page& page : draft.config().funnel.pages)
        out << (page.enabled ? "on" : "off");
    return out;
}
}

class TypeStepTests : public DraftTest {
    Q_OBJECT

private slots:
    void biolinkRowsLockOnlyTheFirst()
    {
        FunnelDraft draft;
        FunnelStepType step(draft);
        // Cards are indexed by the enum's integer value, so their order has to match the order of
        // FunnelType.
        step.kindCards().at(int(FunnelType::biolink))->click();
        QCOMPARE(draft.config().funnel.type, "biolink");
        QVERIFY(step.kindCards().at(int(FunnelType::biolink))->isSelected());
        QVERIFY(!step.kindCards().at(int(FunnelType::freebie))->isSelected());
        QCOMPARE(step.rowCount(), 3);
        // The first page cannot be switched off; the two after it can.
        QVERIFY(!step.rowCheck(0)->isEnabled());
        QVERIFY(step.rowCheck(1)->isEnabled());
        QVERIFY(step.rowCheck(2)->isEnabled());
    }

    void sameKindKeepsEditedGoals()
    {
        FunnelDraft draft;
        FunnelStepType step(draft);
        QCOMPARE(draft.config().funnel.type, "freebie");
        // Selecting everything first makes the typed text replace the default goal instead of
        // joining it.
        step.goalField(0)->selectAll();
        QTest::keyClicks(step.goalField(0), "Mails sammeln");
        // Clicking the kind that is already set must not load its default pages again, or the
        // typed goal would be lost. A different kind, as below, does replace the pages and the
        // edit with them.
        step.kindCards().at(int(FunnelType::freebie))->click();
        QCOMPARE(draft.config().funnel.pages.first().goal, "Mails sammeln");
        step.kindCards().at(int(FunnelType::sales))->click();
        QCOMPARE(draft.config().funnel.pages, FunnelTypes::defaultPages(FunnelType::sales));
        QCOMPARE(step.rowCount(), int(draft.config().funnel.pages.size()));
        // The row widgets have to follow the new pages too, not just the draft.
        QCOMPARE(step.goalField(0)->text(), draft.config().funnel.pages.first().goal);
    }

    void rowsShowFieldsOnlyForBuiltPages()
    {
        FunnelDraft draft;
        // One page of each sort: a first page, an ordinary page and a placeholder, all switched
        // on.
        setPages(draft, {{"start", "Start", "Ziel", "Los", true, false, false},
                         {"mehr", "Mehr", "Mehr Ziel", "Weiter", true, true, false},
                         {"impressum", "Impressum", "Platzhalter", "", true, true, true}});
        FunnelStepType step(draft);
        // The step is never shown, so isVisible() would be false for every child. isVisibleTo()
        // asks whether the field would appear if the step did.
        QVERIFY(step.goalField(0)->isVisibleTo(&step));
        // A placeholder shows its goal as a note, never the two fields.
        QVERIFY(!step.goalField(2)->isVisibleTo(&step));
        QVERIFY(step.rowNote(2)->isVisibleTo(&step));
        QCOMPARE(step.rowNote(2)->text(), "Platzhalter");
        QVERIFY(!step.rowNote(1)->isVisibleTo(&step));

        // Switching a page off hides both its fields and dims the row to 0.55; the neighbours stay
        // as they are.
        step.rowCheck(1)->click();
        QCOMPARE(enabled(draft), QStringList({"on", "off", "on"}));
        QVERIFY(!step.goalField(1)->isVisibleTo(&step));
        QVERIFY(!step.ctaField(1)->isVisibleTo(&step));
        QCOMPARE(step.rowOpacity(1), 0.55);
        QCOMPARE(step.rowOpacity(0), 1.0);

        step.rowCheck(1)->click();
        QVERIFY(step.goalField(1)->isVisibleTo(&step));
        QCOMPARE(step.rowOpacity(1), 1.0);
        // A placeholder can be switched off as well, and its row dims in the same way.
        step.rowCheck(2)->click();
        QCOMPARE(enabled(draft), QStringList({"on", "on", "off"}));
        QCOMPARE(step.rowOpacity(2), 0.55);
    }

    void switchingIgnoresTheFirstAndMissingRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first") << 0 << QStringList({"on", "on"});
        QTest::newRow("second") << 1 << QStringList({"on", "off"});
        // With two pages the only row that can be switched is 1. Row 0 is locked, and 2 and -1 lie
        // outside the list and must change nothing.
        QTest::newRow("past the end") << 2 << QStringList({"on", "on"});
        QTest::newRow("negative") << -1 << QStringList({"on", "on"});
    }
    void switchingIgnoresTheFirstAndMissingRows()
    {
        QFETCH(int, row);
        FunnelDraft draft;
        setPages(draft, {{"a", "A", "", "", true, false, false}, {"b", "B", "", "", true, false, false}});
        Model::setEnabled(draft, row, false);
        QTEST(enabled(draft), "after");
        // Reading past the end answers false instead of touching the list.
        QVERIFY(!Model::isEnabled(draft.config(), 2));
    }

    void pagesOfOneIdShareTheFirst()
    {
        FunnelDraft draft;
        setPages(draft, {{"danke", "Danke", "Erstes Ziel", "Eins", true, false, false},
                         {"danke", "Danke 2", "Zweites Ziel", "Zwei", true, false, false}});
        FunnelStepType step(draft);
        // Both rows carry the id "danke" and the lookup stops at the first match, so the second
        // row shows the first page's texts.
        QCOMPARE(step.goalField(1)->text(), "Erstes Ziel");
        QCOMPARE(step.ctaField(1)->text(), "Eins");
        step.ctaField(1)->selectAll();
        QTest::keyClicks(step.ctaField(1), "Neu");
        // Writing takes the same path: typing in row 1 changes page 0, page 1 keeps "Zwei", and
        // row 0 has to refresh because it shows the same page.
        QCOMPARE(draft.config().funnel.pages[0].cta, "Neu");
        QCOMPARE(draft.config().funnel.pages[1].cta, "Zwei");
        QCOMPARE(step.ctaField(0)->text(), "Neu");
    }

    void textForAMissingIdIsDropped()
    {
        FunnelDraft draft;
        const FunnelConfig before = draft.config();
        // The member pointer selects which text is meant. With an unknown id no page is created
        // and the config stays equal; reading it gives an empty string.
        Model::setPageText(draft, "gibt-es-nicht", &Page::goal, "x");
        QCOMPARE(draft.config(), before);
        QCOMPARE(Model::pageText(draft.config(), "gibt-es-nicht", &Page::goal), QString());
    }
};

NUBRIK_TEST(TypeStepTests);
#include "TypeStepTests.moc"
