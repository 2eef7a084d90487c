/*
 * Drives the model behind the preview window without showing a window. Tests hand it scan results
 * directly through takeScan(), or let it scan a real project folder, then pick places, keep notes
 * and send or accept. Results are read from the model, from the shared ProjectStore that holds the
 * tasks, and from the agent starts that the LifecycleRig records. The store is shared by the whole
 * process, so it is renewed before every test. A note takes a scan first, then pick(), setText()
 * and keep(), because it carries the page selected at that moment.
 */
#include "../projects/LifecycleRig.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "preview/PreviewWindowModel.h"

#include <QSignalSpy>
#include <QTest>

// Lets a QTest table carry the optional step as a column. The macro specialises a Qt template, so
// it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<BuildStep>)

namespace {
constexpr int kTimeout = 10000;

ProjectStore& store()
{
    return ProjectStore::shared();
}

// A scan without a refusal. The fingerprint defaults to the same value, so two scans differ only
// in pages and stamp unless a test passes another one.
PreviewWindowModel::Scan scanOf(const QStringList& pages, double stamp, const QByteArray& fingerprint = "a")
{
    return {pages, {stamp, fingerprint}, std::nullopt};
}

// Three notes on index.html, the second a general one.
void writeThreeNotes(PreviewWindowModel& model)
{
    model.takeScan(scanOf({"index.html"}, 10));
    // The empty place makes the general note; its text is trimmed to just "Notiz", which the
    // expected prompt further down relies on.
    for (const QString& place : {QStringLiteral("h1"), QString(), QStringLiteral("footer > a")}) {
        model.pick(place);
        model.setText("  Notiz " + place + "\n");
        model.keep();
    }
}

// Found by the start of the title, because the number of notes in brackets after it varies.
QList<PipelineTask> notesTasks(const Project& project)
{
    QList<PipelineTask> found;
    for (const PipelineTask& task : store().tasks(project, std::nullopt))
        if (task.title.startsWith("Anmerkungen aus der Vorschau"))
            found.append(task);
    return found;
}
}

class PreviewWindowModelTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;

private slots:
    void init() { rig.freshStore(); }
    void cleanupTestCase() { rig.unwire(); }

    void scansKeepPagesSelectionAndStamp()
    {
        const Project project = LifecycleRig::project();
        PreviewWindowModel model(project.id);
        model.takeScan(scanOf({}, 0));
        QCOMPARE(model.page(), "");

        model.takeScan(scanOf({"danke.html"}, 10));
        QCOMPARE(model.page(), "danke.html");
        QCOMPARE(model.stamp(), 10.0);
        // index.html now leads the list, yet the page someone is looking at stays selected.
        model.takeScan(scanOf({"index.html", "danke.html"}, 10));
        QCOMPARE(model.page(), "danke.html");

        // The reload nudge stays; a move of the stamp is taken over.
        model.reload();
        // The scan repeats 10, so no file has moved, and the 10.001 made by reload() must not drop
        // back to 10.
        model.takeScan(scanOf({"index.html", "danke.html"}, 10));
        QCOMPARE(model.stamp(), 10.001);
        model.takeScan(scanOf({"index.html", "danke.html"}, 20));
        QCOMPARE(model.stamp(), 20.0);

        // A deleted stylesheet leaves the newest time but counts as a change.
        model.takeScan(scanOf({"index.html", "danke.html"}, 20, "b"));
        QCOMPARE(model.stamp(), 20.001);

        // The selected page vanishes: the first one is shown.
        model.takeScan(scanOf({"index.html"}, 20, "b"));
        QCOMPARE(model.page(), "index.html");
    }

    void aRefusedSiteSaysWhy()
    {
        const Project project = LifecycleRig::project();
        PreviewWindowModel model(project.id);
        QCOMPARE(model.emptyText(), PreviewWindowModel::noPageText);
        QSignalSpy changes(&model, &PreviewWindowModel::changed);
        const QString why = "„dist“ liegt außerhalb des Projektordners.";
        model.takeScan({{}, {}, why});
        QCOMPARE(model.emptyText(), why);
        // One scan result gives one signal, even though it brings the refusal along with an empty
        // page list.
        QCOMPARE(changes.size(), 1);
        model.takeScan(scanOf({}, 0));
        QCOMPARE(model.emptyText(), PreviewWindowModel::noPageText);
    }

    void theScanRunsOnlyOnScreen()
    {
        const Project project = LifecycleRig::project();
        TestEnv::writeFile(project.path + "/danke.html", "danke");
        PreviewWindowModel model(project.id);
        model.setOnScreen(true);
        QVERIFY(model.isScanning());
        // The scan delivers its result through the event loop, so the pages are polled for instead
        // of compared at once.
        QTRY_COMPARE_WITH_TIMEOUT(model.pages(), QStringList{"danke.html"}, kTimeout);
        QVERIFY(model.stamp() > 0);

        model.setOnScreen(false);
        TestEnv::writeFile(project.path + "/index.html", "start");
        // Two full intervals, so a timer still running off screen would have found the new file by
        // now.
        QTest::qWait(2 * PreviewWindowModel::kScanIntervalMs);
        QCOMPARE(model.pages(), QStringList{"danke.html"});
        model.setOnScreen(true);
        // Coming back on screen catches up with the file written meanwhile, and index.html is
        // listed ahead of danke.html.
        QTRY_COMPARE_WITH_TIMEOUT(model.pages(), (QStringList{"index.html", "danke.html"}), kTimeout);

        store().removeProject(project);
        // Even an explicit scan starts nothing once the store no longer has the project.
        model.scan();
        QVERIFY(!model.isScanning());
    }

    void notesCollectInTheSidebar()
    {
        const Project project = LifecycleRig::project();
        PreviewWindowModel model(project.id);
        model.takeScan(scanOf({"index.html"}, 10));
        QVERIFY(!model.showsSidebar());
        model.setMarking(true);
        QVERIFY(model.showsSidebar());

        model.pick("section#held > h1 „Hallo Welt“");
        model.setText(" \n\t");
        QVERIFY(!model.canKeep());
        // keep() checks the text itself and does not rely on a disabled button. It leaves the
        // picked place alone, so the valid text below still gets it.
        model.keep();
        QVERIFY(model.notes().isEmpty());

        model.setText("  Kürzer, bitte\n");
        QVERIFY(model.canKeep());
        model.keep();
        QCOMPARE(model.notes().size(), 1);
        // A copy, because the note's id is needed after keep() and setMarking() and is then used
        // to remove the note from the list.
        const PreviewFiles::Note note = model.notes().first();
        QCOMPARE(note.page, "index.html");
        QCOMPARE(note.place, "section#held > h1 „Hallo Welt“");
        QCOMPARE(note.text, "Kürzer, bitte");
        QCOMPARE(model.text(), "");
        QCOMPARE(model.place(), "");

        // With notes the sidebar stays when marking ends; without, it goes.
        model.setMarking(false);
        QVERIFY(model.showsSidebar());
        model.remove(note.id);
        QVERIFY(model.notes().isEmpty());
        QVERIFY(!model.showsSidebar());
    }

    void notesGoToTheTaskInReviewWithASession()
    {
        const Project project = LifecycleRig::project();
        // Feedback can only continue a task that is in review and has a session to resume, so both
        // are set up here.
        PipelineTask review = LifecycleRig::addTask(project, "Stufe 2: Design-Richtung", Stage::review, BuildStep::design);
        review.sessionID = "6f1c2d3e-0000-4000-8000-000000000001";
        review.agent = Agent::claude;
        store().update(review);
        // An older plain task in review does not take the feedback.
        LifecycleRig::addTask(project, "Impressum", Stage::review);

        PreviewWindowModel model(project.id);
        writeThreeNotes(model);
        model.setMarking(true);
        QCOMPARE(model.sendTitle(), "3 an Claude senden");
        // Built before sending, since a successful send() empties the notes.
        const QString prompt = PreviewFiles::feedback(model.notes());
        // The numbers follow the order of keeping, and the general note shows its page alone,
        // without a dangling separator.
        QVERIFY(prompt.endsWith(":\n1. [index.html · h1] Notiz h1\n2. [index.html] Notiz\n3. [index.html · footer > a] Notiz footer > a"));

        QVERIFY(model.send());
        const PipelineTask reworked = LifecycleRig::stored(review);
        QCOMPARE(reworked.feedback.last(), prompt);
        QCOMPARE(reworked.stage, Stage::running);
        QCOMPARE(rig.r.starts.size(), 1);
        // The agent resumes the task's own session instead of starting a new one, so it still
        // knows its earlier work.
        QCOMPARE(rig.r.starts.first().resume, review.sessionID);
        QVERIFY(model.notes().isEmpty());
        QVERIFY(!model.marking());
        // The feedback went into the existing task; an extra task for the same notes would have
        // the work done twice.
        QVERIFY(notesTasks(project).isEmpty());
    }

    void withoutSessionTheNotesBecomeATaskStartedOnce()
    {
        const Project project = LifecycleRig::project("Kunde", Agent::codex);
        LifecycleRig::addTask(project, "Kontakt", Stage::review); // in review, but no session

        PreviewWindowModel model(project.id);
        writeThreeNotes(model);
        // With no session to resume, the button names the project's agent rather than one taken
        // from a task.
        QCOMPARE(model.sendTitle(), "3 an Codex senden");
        const QString prompt = PreviewFiles::feedback(model.notes());

        // The agent is missing: the task stays in "Bereit" and the notes stay.
        rig.wire({});
        QVERIFY(!model.send());
        QCOMPARE(model.notes().size(), 3);
        QVERIFY(!model.refusal().isEmpty());
        // The task is created before the start is tried, so a refused start leaves it behind,
        // ready and with the full prompt.
        QList<PipelineTask> made = notesTasks(project);
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().title, "Anmerkungen aus der Vorschau (3)");
        QCOMPARE(made.first().details, prompt);
        QCOMPARE(made.first().stage, Stage::ready);
        QVERIFY(rig.r.starts.isEmpty());

        // The retry starts that task; no second one appears.
        rig.wire();
        QVERIFY(model.send());
        made = notesTasks(project);
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().stage, Stage::running);
        QCOMPARE(rig.r.starts.size(), 1);
        QCOMPARE(rig.r.starts.first().agent, Agent::codex);
        // The start carries the id of the task left by the refusal, which shows that the retry
        // took that one up.
        QCOMPARE(rig.r.starts.first().options.taskID, std::optional(made.first().id));
        QVERIFY(model.notes().isEmpty());
        QVERIFY(model.refusal().isEmpty());

        // While it runs, new notes wait.
        writeThreeNotes(model);
        QVERIFY(!model.canSend());
        QVERIFY(model.showsSendLater());
        // send() refuses by itself as well, so a caller that ignores canSend() cannot start a
        // second run.
        QVERIFY(!model.send());
    }

    void changedNotesAfterARefusalMakeANewTask()
    {
        const Project project = LifecycleRig::project();
        PreviewWindowModel model(project.id);
        writeThreeNotes(model);
        rig.wire({});
        QVERIFY(!model.send());
        // Two of three notes remain, so the prompt no longer matches the task left by the refusal.
        // Retrying that task would send the removed note too.
        model.remove(model.notes().first().id);
        rig.wire();
        QVERIFY(model.send());
        const QList<PipelineTask> made = notesTasks(project);
        QCOMPARE(made.size(), 2);
        QCOMPARE(made.first().title, "Anmerkungen aus der Vorschau (2)");
        QCOMPARE(made.first().stage, Stage::running);
        // The first task, with all three notes, is neither started nor deleted.
        QCOMPARE(made.last().stage, Stage::ready);
    }

    void acceptingWaitsForTheNotes_data()
    {
        QTest::addColumn<std::optional<BuildStep>>("step");
        QTest::addColumn<QString>("title");
        QTest::newRow("structure") << std::optional(BuildStep::structure) << "Abnehmen und weiter ✓";
        QTest::newRow("design") << std::optional(BuildStep::design) << "Abnehmen und weiter ✓";
        QTest::newRow("pages") << std::optional(BuildStep::pages) << "Abnehmen und weiter ✓";
        // Polish and tasks without a step get the short title, as "und weiter" announces a further
        // step.
        QTest::newRow("polish") << std::optional(BuildStep::polish) << "Abnehmen";
        QTest::newRow("no step") << std::optional<BuildStep>() << "Abnehmen";
    }
    void acceptingWaitsForTheNotes()
    {
        QFETCH(std::optional<BuildStep>, step);
        QFETCH(QString, title);
        const Project project = LifecycleRig::project();
        const PipelineTask task = LifecycleRig::addTask(project, "Fertig machen", Stage::review, step);
        PreviewWindowModel model(project.id);
        // With no review task, value_or() supplies an empty one whose id does not match, so the
        // test fails cleanly instead of reading an empty optional.
        QCOMPARE(model.reviewTask().value_or(PipelineTask()).id, task.id);
        QCOMPARE(PreviewWindowModel::acceptTitle(task), title);
        QCOMPARE(model.acceptTip(task), "„Fertig machen“ abnehmen");

        writeThreeNotes(model);
        QVERIFY(!model.canAccept());
        QCOMPARE(model.acceptTip(task), "Erst Anmerkungen senden oder löschen");
        // Calling accept() directly must change nothing while notes are pending, because they
        // would be left without a task in review to go to.
        model.accept();
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::review);

        // Runs over a copy, since remove() changes the model's own list during the loop.
        for (const PreviewFiles::Note& note : QList(model.notes()))
            model.remove(note.id);
        model.accept();
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::done);
        QCOMPARE(model.reviewTask(), std::nullopt);
    }
};

NUBRIK_TEST(PreviewWindowModelTests);
#include "PreviewWindowModelTests.moc"
