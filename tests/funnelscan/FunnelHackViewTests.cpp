/*
 * Shows the real page and result widgets and reads their labels, positions and stepper to see
 * whether they follow the model. Projects are created through FunnelHack and scan files are
 * written straight to disk, so the store's changed() signal is sent by hand to make the page look
 * again. Checks that depend on the event loop wait and retry; the others expect the change at
 * once.
 */
#include "SampleScan.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "funnel/scan/FunnelHack.h"
#include "funnelscan/views/FunnelHackResultView.h"
#include "funnelscan/views/FunnelHackView.h"
#include "projects/ProjectRoot.h"
#include "projects/ProjectStore.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {
// Needs the label's whole text to match. isVisibleTo() asks whether the label would show once root
// is shown, so labels on a hidden card or section do not count.
bool showsText(const QWidget& root, const QString& text)
{
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(&root))
            return true;
    return false;
}
}

// The page follows its model: the list of scans, a picked scan's result view and the way back.
class FunnelHackViewTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::shared().reload();
        Defaults::shared().set(ProjectRoot::kSetting, TestEnv::home() + "/Projekte");
    }

    void aPickedScanReplacesTheFormAndTheList()
    {
        FunnelHackView page;
        page.show();
        // The heading is absent as long as no project holds a scan.
        QVERIFY(!showsText(page, "DEINE FUNNEL-HACKS"));
        const Project project = FunnelHack::createProject("https://www.example.com/x", Agent::claude);
        TestEnv::writeFile(project.path + "/funnelhack/funnel.json",
                           "{\"startUrl\":\"https://www.example.com/x\",\"steps\":[{\"id\":\"01\"}]}");
        // The scan file was written after the project had been registered, and the store has no
        // part in that write.
        Q_EMIT ProjectStore::shared().changed();
        QTRY_VERIFY(showsText(page, "DEINE FUNNEL-HACKS"));
        // The number is the length of the "steps" array written above, which has a single entry.
        QTRY_VERIFY(showsText(page, "1 Schritte"));

        page.model().select(project.path + "/funnelhack");
        QVERIFY(!showsText(page, "DEINE FUNNEL-HACKS"));
        // Looked up once, so the view must exist as soon as select() returns; only its becoming
        // visible is waited for.
        auto* result = page.findChild<FunnelHackResultView*>();
        QTRY_VERIFY(result && result->isVisibleTo(&page));
        QTRY_VERIFY(showsText(*result, "www.example.com"));
        // Stands in for a click on the way back. The view may go away in response, so result is
        // not used after this.
        Q_EMIT result->closeRequested();
        QTRY_VERIFY(showsText(page, "DEINE FUNNEL-HACKS"));
    }

    // The number of steps shows once: in the stepper, which reads as the model's label.
    void theStepperAloneNamesTheSteps()
    {
        FunnelHackView page;
        page.show();
        // Found by its object name, which therefore has to stay "maxSteps".
        auto* stepper = page.findChild<QSpinBox*>(QStringLiteral("maxSteps"));
        QVERIFY(stepper);
        // QSpinBox::text() includes the prefix and suffix, so the whole label can be compared and
        // not just the number.
        QCOMPARE(stepper->text(), page.model().stepsLabel());
        stepper->setValue(20);
        QCOMPARE(stepper->text(), QStringLiteral("Max. Schritte: 20"));
        QCOMPARE(page.model().stepsLabel(), QStringLiteral("Max. Schritte: 20"));
        // Goes through hidden labels too, so a second label would be noticed even while it is not
        // showing.
        for (const QLabel* label : page.findChildren<QLabel*>())
            QVERIFY2(!label->text().contains(QStringLiteral("Schritte:")), qPrintable(label->text()));
    }

    // Fonts, colour roles and spacing stand 24 apart from each other, however wide the page.
    void designColumnsStandTogether()
    {
        FunnelScanResult scan = SampleScan::webinar();
        scan.spacing = {{"section", 96}, {"gap", 24}};
        FunnelHackResultView view(scan);
        // Much wider than the columns need. Spare width spread between them would show up as a
        // distance above 24.
        view.resize(1200, 900);
        view.show();
        // Positions mean nothing until the layout has been applied to the shown window.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The left edge in the view's coordinates, whatever the nesting, or -1 without such a
        // label; the check for roles > 0 catches that.
        const auto leftOf = [&view](const QString& text) {
            for (const QLabel* label : view.findChildren<QLabel*>())
                if (label->text() == text)
                    return label->mapTo(&view, QPoint(0, 0)).x();
            return -1;
        };
        // Takes the width the text needs rather than the label's actual width, which the layout
        // may have stretched.
        const auto rightOf = [&view](const QString& text) {
            for (const QLabel* label : view.findChildren<QLabel*>())
                if (label->text() == text)
                    return label->mapTo(&view, QPoint(label->sizeHint().width(), 0)).x();
            return -1;
        };
        const int roles = leftOf("accent #ff5500");
        const int spacing = leftOf("gap 24 px");
        QVERIFY(roles > 0 && spacing > roles);
        // The column is as wide as its longest entry, so the distance counts from there: with a
        // widest role ending at 500, spacing has to start at 524.
        int widestRole = 0;
        for (const char* role : {"accent #ff5500", "background #ffffff", "text #222222"})
            widestRole = qMax(widestRole, rightOf(role));
        QCOMPARE(spacing - widestRole, 24);
    }
};

NUBRIK_TEST(FunnelHackViewTests);
#include "FunnelHackViewTests.moc"
