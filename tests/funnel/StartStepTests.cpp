/*
 * Drives the step in which a funnel gets its name, folder, domain and source: new, template, scan
 * or website. The widget tests build FunnelStepStart on a draft, send clicks and keys to its
 * fields and compare the draft or the fields afterwards; the others call the functions of Model
 * directly. Before each test, init() sets up a fresh home, reloads the shared project list and
 * writes the template catalogue to the cache path. That order matters, because the later steps
 * depend on the new home.
 */
#include "../maker/OpenLog.h"
#include "FakeFilePanel.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/views/PanelButton.h"
#include "projects/PremiumStore.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/FunnelStepStartModel.h"
#include "funnel/wizard/views/FBChoice.h"
#include "ui/views/FolderField.h"
#include "funnel/wizard/views/FunnelStepStart.h"
#include "projects/ProjectRoot.h"
#include "projects/ProjectStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace Model = FunnelStepStartModel;

namespace {
// The order of the entries is the order in the picker. "Bitte wählen" takes index 0, so "coach"
// ends up at index 2.
const QByteArray kCatalogue = R"({"vorlagen": [
  {"slug": "yoga", "titel": "Yoga-Studio", "kategorie": "website", "nische": "Entspannung", "kurz": "", "md": ""},
  {"slug": "coach", "titel": "Coach", "kategorie": "leadpage", "nische": "Coaching", "kurz": "", "md": ""}
]})";

// A project folder in the test home, with the scan's result file when asked.
Project project(const QString& name, bool scanned)
{
    const QString folder = TestEnv::home() + "/" + ProjectRoot::folderName(name);
    // An empty JSON object is enough to make a project count as scanned. Without a scan nothing is
    // written, and the Project merely names the path.
    if (scanned)
        TestEnv::writeFile(folder + "/funnelhack/funnel.json", "{}");
    Project p;
    p.name = name;
    p.path = folder;
    return p;
}

// Includes the "Bitte wählen" entry, so the expected lists start with it.
QStringList items(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}
}

class StartStepTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        FunnelDraft::persist = false;
        // The store is shared by the whole process and would otherwise keep the projects of the
        // previous test's home.
        ProjectStore::shared().reload();
        TestEnv::writeFile(PremiumStore::cachePath(), kCatalogue);
    }
    void cleanupTestCase() { FunnelDraft::persist = true; }

    void templateKeepsTheTypedName()
    {
        PremiumStore catalogue;
        FunnelDraft draft;
        FunnelStepStart step(draft, catalogue);
        step.nameField()->setFocus();
        QTest::keyClicks(step.nameField(), "Yoga Retreat");
        // Sets a folder by hand first, so that the later check on folderTouched() proves a reset
        // and not just the starting state.
        Model::setFolder(draft, TestEnv::home() + "/hand");
        step.sourceCards().at(1)->click();
        // The step is never shown, so isVisible() would be false throughout; isVisibleTo() tells
        // whether the row would appear along with the step.
        QVERIFY(step.templateRow()->isVisibleTo(&step));
        QCOMPARE(items(step.templatePicker()), QStringList({"Bitte wählen", "Yoga-Studio", "Coach"}));
        QCOMPARE(step.templatePicker()->currentIndex(), 0);

        // Qt sends activated() for a user's choice, not for setCurrentIndex(), so the signal is
        // emitted by hand. That does not move the picker: the index 2 checked below has to come
        // from the step following the draft.
        emit step.templatePicker()->activated(2);
        const FunnelConfig& c = draft.config();
        QCOMPARE(c.start.source, "template");
        QCOMPARE(c.start.templateId, "coach");
        QCOMPARE(c.project.name, "Yoga Retreat");
        // The fresh draft forgot the hand-picked folder: the name's default folder again.
        QVERIFY(!draft.folderTouched());
        QCOMPARE(c.project.folder, ProjectRoot::folder("yoga-retreat"));
        QCOMPARE(step.templatePicker()->currentIndex(), 2);
        QCOMPARE(step.nameField()->text(), "Yoga Retreat");

        // Back to "Neu": only the source changes.
        FunnelConfig expected = draft.config();
        // Comparing whole configs also pins that templateId stays "coach" after the source has
        // changed.
        expected.start.source = "new";
        step.sourceCards().at(0)->click();
        QCOMPARE(draft.config(), expected);
        QVERIFY(!step.templateRow()->isVisibleTo(&step));
    }

    void unknownTemplateChangesNothing()
    {
        PremiumStore catalogue;
        FunnelDraft draft;
        draft.setName("Alt");
        const FunnelConfig before = draft.config();
        // An empty id and an unknown one must both leave the draft as it is, name included.
        Model::chooseTemplate(draft, catalogue.vorlagen(), QString());
        Model::chooseTemplate(draft, catalogue.vorlagen(), "weg");
        QCOMPARE(draft.config(), before);
    }

    void scanCandidates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("scanned");
        QTest::addColumn<bool>("offered");
        // Either sign is enough: a name that starts with "Funnel-Hack", or the scan's result file.
        // The last row has the words elsewhere in the name and no file, so it is refused.
        QTest::newRow("named, no scan file") << "Funnel-Hack X" << false << true;
        QTest::newRow("scan file, other name") << "Kunde" << true << true;
        QTest::newRow("name only contains it") << "Mein Funnel-Hack" << false << false;
    }
    void scanCandidates()
    {
        QFETCH(QString, name);
        QFETCH(bool, scanned);
        QTEST(Model::isScanCandidate(project(name, scanned)), "offered");
    }

    void scanPickerOrHint()
    {
        FunnelDraft draft;
        FunnelStepStart step(draft);
        step.sourceCards().at(2)->click();
        QVERIFY(step.scanHint()->isVisibleTo(&step));
        QVERIFY(!step.scanRow()->isVisibleTo(&step));
        QCOMPARE(step.scanHint()->text(),
                 "Noch kein Funnel-Hack angelegt. Starte einen unter Premium → Funnel-Hacking in der Seitenleiste.");

        // The result file is written before the project is added, because the step, already built,
        // refreshes its picker when the store changes.
        const Project kunde = project("Kunde", true);
        // Added to show the filter at work: this project is in the store but must not appear in
        // the picker.
        ProjectStore::shared().addProject("Mein Funnel-Hack", project("Mein Funnel-Hack", false).path, "");
        ProjectStore::shared().addProject(kunde.name, kunde.path, "");
        QVERIFY(!step.scanHint()->isVisibleTo(&step));
        QVERIFY(step.scanRow()->isVisibleTo(&step));
        QCOMPARE(items(step.scanPicker()), QStringList({"Bitte wählen", "Kunde"}));

        emit step.scanPicker()->activated(1);
        // The draft stores the project's path, while the picker shows its name.
        QCOMPARE(draft.config().start.funnelHackFolder, kunde.path);
        QCOMPARE(step.scanPicker()->currentIndex(), 1);
    }

    void pickedFolderTakesTheSlug_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        // The picked folder is the parent: a named funnel gets its slug as a subfolder, and
        // without a name the picked folder is used as it is.
        QTest::newRow("no name yet") << "" << "/kunden";
        QTest::newRow("named") << "Yoga Retreat" << "/kunden/yoga-retreat";
    }
    void pickedFolderTakesTheSlug()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        const QString root = TestEnv::home();
        // Makes the file panel answer with this folder, so the click below needs no real dialog.
        FakeFilePanel::install(root + "/kunden");
        FunnelDraft draft;
        FunnelStepStart step(draft);
        draft.setName(name);
        step.folderField()->pickButton()->click();
        QCOMPARE(draft.config().project.folder, root + folder);
        QVERIFY(draft.folderTouched());
        // A name typed afterwards leaves the chosen folder alone.
        QTest::keyClicks(step.nameField(), "X");
        QCOMPARE(draft.config().project.folder, root + folder);
    }

    void clearedWebsiteStoresTheEmptyText()
    {
        FunnelDraft draft;
        FunnelStepStart step(draft);
        step.sourceCards().at(3)->click();
        QVERIFY(step.websiteField()->isVisibleTo(&step));
        QTest::keyClicks(step.websiteField(), "https://a.de");
        QCOMPARE(draft.config().start.websiteUrl, "https://a.de");
        step.websiteField()->selectAll();
        QTest::keyClick(step.websiteField(), Qt::Key_Backspace);
        // The cleared field must store an empty text, which differs from nullopt: the optional
        // stays engaged.
        QCOMPARE(draft.config().start.websiteUrl, std::optional<QString>(QString()));
    }

    void domainFieldWritesTheDraft()
    {
        FunnelDraft draft;
        FunnelStepStart step(draft);
        QCOMPARE(step.domainField()->placeholderText(), "z. B. deine-seite.de");
        QTest::keyClicks(step.domainField(), "yoga.de");
        QCOMPARE(draft.config().project.domain, "yoga.de");
    }

    void guideOpensTheTrackedPage()
    {
        // The log has to be running before the click, or the opened address would be missed.
        const QString log = OpenLog::start();
        FunnelDraft draft;
        FunnelStepStart step(draft);
        step.guideButton()->click();
        // The opening is recorded with a delay, so the log is polled. If the count never reaches 1
        // the macro leaves the test, which keeps first() below from reading an empty list.
        QTRY_COMPARE_WITH_TIMEOUT(OpenLog::opened(log).size(), 1, 10000);
        const QUrl opened(OpenLog::opened(log).first());
        QCOMPARE(opened, Model::guideUrl());
        // Checked apart from guideUrl(), since the comparison above would also hold if both
        // addresses lacked the tracking parameters.
        QVERIFY(opened.query().contains("utm_campaign=funnelbuilder"));
        QVERIFY(opened.query().contains("utm_source=nubrik"));
    }
};

NUBRIK_TEST(StartStepTests);
#include "StartStepTests.moc"
