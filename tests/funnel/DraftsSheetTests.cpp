/*
 * Checks the dialog in which a user draws, takes or skips design drafts, by reading its visible
 * texts and clicking its buttons. A test prepares the shared drafts state or writes draft files
 * first and then builds the sheet, which shows what it finds. Clicks go through to the project
 * store, so the effects are read from the step's stage, the saved store file and the recorded
 * starts.
 */
#include "DraftProject.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "core/WaitPool.h"
#include "funnel/assist/views/DraftsSheet.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
DesignDrafts& drafts()
{
    return DesignDrafts::shared();
}

// Lists the visible labels first and the buttons after them, whatever their place in the layout,
// so expected lists must keep that order. Visibility is asked relative to the sheet, which gives
// the right answer even though the sheet itself was never shown. Empty labels are left out.
QStringList shownTexts(const QWidget& sheet)
{
    QStringList texts;
    for (const QLabel* label : sheet.findChildren<QLabel*>())
        if (label->isVisibleTo(&sheet) && !label->text().isEmpty())
            texts.append(label->text());
    for (const QPushButton* button : sheet.findChildren<QPushButton*>())
        if (button->isVisibleTo(&sheet))
            texts.append(button->text());
    return texts;
}
}

class DraftsSheetTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;
    Project project;

private slots:
    void init() { project = DraftProject::make(rig); }
    // Jobs in the pool finish and their events are delivered before the next test replaces the
    // project.
    void cleanup()
    {
        WaitPool::shared().waitForDone(60000);
        QCoreApplication::processEvents();
    }
    void cleanupTestCase()
    {
        rig.unwire();
        drafts().reset();
    }

    void showsWhatTheDraftsStateAllows_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("texts");
        const QStringList head{"Welche Richtung passt?",
                               "Claude zeichnet drei Einstiege gleichzeitig. Deine Wahl ist danach verbindlich für Stufe 2."};
        // The draw button is offered only when nothing is under way, here and after a failure.
        // Skipping stays possible in all four states.
        QTest::newRow("nothing yet") << "idle" << head + QStringList{"Ohne Entwürfe weiter", "3 Entwürfe zeichnen"};
        QTest::newRow("writing")
            << "writing" << head + QStringList{"Entwürfe entstehen, 1 von 3 fertig. Du kannst das Fenster schließen.", "Ohne Entwürfe weiter"};
        QTest::newRow("checking") << "checking" << head + QStringList{"Bilder werden gemacht …", "Ohne Entwürfe weiter"};
        QTest::newRow("failed") << "failed" << head + QStringList{DesignDrafts::noDrafts, "Ohne Entwürfe weiter", "3 Entwürfe zeichnen"};
    }
    void showsWhatTheDraftsStateAllows()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, texts);
        // The state is set by hand, so no generation runs. The idle row needs no branch because
        // DraftProject::make() resets the drafts.
        if (state == "writing")
            drafts().setState(project.id, DesignDrafts::Writing{1});
        else if (state == "checking")
            drafts().setState(project.id, DesignDrafts::Checking{});
        else if (state == "failed")
            drafts().setState(project.id, DesignDrafts::Failed{DesignDrafts::noDrafts});
        DraftsSheet sheet(project);
        QCOMPARE(sheet.size(), QSize(780, 520));
        QCOMPARE(shownTexts(sheet), texts);
        if (state == "failed")
            QCOMPARE(sheet.statusLabel()->palette().color(QPalette::WindowText), Brand::amber);
    }

    // Only draft 3 exists, so there is a single take button, and it carries the draft's own number
    // and not its position in the sheet.
    void oneDraftWithoutPictureStillCanBeTaken()
    {
        DraftProject::writeDraft(project, 3);
        DraftsSheet sheet(project);
        QCOMPARE(sheet.takeButtons().size(), 1);
        QCOMPARE(sheet.takeButtons().first()->text(), "Entwurf 3 nehmen");
        QVERIFY(sheet.takeButtons().first()->isEnabled());
        // The missing picture is reported with a delay, so the text is waited for; taking the
        // draft does not depend on it, as the enabled button above shows.
        QTRY_COMPARE_WITH_TIMEOUT(sheet.pictures().first()->text(), "Kein Bild", 10000);
        QCOMPARE(sheet.drawButton()->text(), "Neu zeichnen");
        QVERIFY(!sheet.statusLabel()->isVisibleTo(&sheet));

        sheet.show();
        QTest::mouseClick(sheet.takeButtons().first(), Qt::LeftButton);
        QVERIFY(QFileInfo::exists(project.path + "/stil/entwurf.html"));
        QCOMPARE(DraftProject::designStage(project), Stage::running);
        // A successful take closes the dialog as accepted, after the file is in place and the
        // design step runs.
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
    }

    void aFailedTakeKeepsTheSheetOpen()
    {
        // These two bytes are not valid UTF-8. The file exists, so the sheet offers the draft, but
        // taking it fails when it is read.
        DraftProject::writeDraft(project, 1, "\xff\xfe");
        DraftsSheet sheet(project);
        sheet.show();
        QTest::mouseClick(sheet.takeButtons().first(), Qt::LeftButton);
        QVERIFY(sheet.isVisible());
        // Only the start is compared; the reason after it comes from DesignDrafts::choose() and
        // has its own test there.
        QVERIFY(sheet.statusLabel()->text().startsWith("Entwurf 1 ließ sich nicht übernehmen: "));
        QCOMPARE(sheet.statusLabel()->palette().color(QPalette::WindowText), Brand::amber);
        QCOMPARE(DraftProject::designStage(project), Stage::ready);
    }

    // Once the design step runs or is done, a choice would come too late, so the buttons stay in
    // place but are disabled.
    void takingIsOnlyOpenBeforeTheDesignStep_data()
    {
        QTest::addColumn<Stage>("design");
        QTest::addColumn<bool>("open");
        QTest::newRow("design step next") << Stage::ready << true;
        QTest::newRow("design step running") << Stage::running << false;
        QTest::newRow("design step done") << Stage::done << false;
    }
    void takingIsOnlyOpenBeforeTheDesignStep()
    {
        QFETCH(Stage, design);
        QFETCH(bool, open);
        for (int number = 1; number <= 3; ++number)
            DraftProject::writeDraft(project, number);
        DraftsSheet sheet(project);
        // The move comes after the sheet is built, so the open sheet has to follow the store;
        // reading the stage once on opening would not be enough.
        ProjectStore::shared().move(ProjectStore::shared().stepTask(project, BuildStep::design)->id, design);
        QCOMPARE(sheet.takeButtons().size(), 3);
        for (QPushButton* take : sheet.takeButtons())
            QCOMPARE(take->isEnabled(), open);
    }

    void withoutDraftsSkipsForGoodAndStartsTheNextStep()
    {
        DraftsSheet sheet(project);
        sheet.show();
        QTest::mouseClick(sheet.skipButton(), Qt::LeftButton);
        QVERIFY(!sheet.isVisible());
        // Decodes the file on disk and not the store in memory, which proves that the decision to
        // skip was saved and will hold after a restart.
        const auto saved = ProjectStore::Snapshot::decode(TestEnv::readBytes(ProjectStore::fileURL()));
        QCOMPARE(saved.projects.first().skipDrafts, std::optional(true));
        // Skipping also sets the design step going at once, with exactly one start, just as taking
        // a draft does.
        QCOMPARE(DraftProject::designStage(project), Stage::running);
        QCOMPARE(rig.r.starts.size(), 1);
    }
};

NUBRIK_TEST(DraftsSheetTests);
#include "DraftsSheetTests.moc"
