/*
 * Runs draft generation, checking and choosing end to end against fake command line tools and then
 * looks at the state, the project's files, the recorded notices and the step stages. The drafts
 * object and the project store are shared singletons, so init() rebuilds the project for each test
 * and cleanup() lets background work finish before the next one. Generation is asynchronous: a
 * test calls generate(), waits until the project is no longer busy, and only then compares
 * results. What the fakes do is steered by environment variables, which have to be set before the
 * runs start.
 */
#include "DraftProject.h"
#include "TestRegistry.h"
#include "core/WaitPool.h"
#include "projects/BasePrep.h"
#include "ui/DashboardSelection.h"

#include <QFileInfo>
#include <QTest>


namespace {
DesignDrafts& drafts()
{
    return DesignDrafts::shared();
}

// Prose and a code fence surround the document, so a draft can only equal kDocument byte for byte
// if the cutting removes both sides.
const QString kReply = "Gern, hier ist der Entwurf:\n```html\n" + QString::fromUtf8(DraftProject::kDocument) + "\n```\nViel Spaß!";

// Flattens the state variant into text so that a sequence of states can be compared as one string
// list. Writing carries its count of ended runs, which makes writing(1) and writing(2) different
// entries. Whatever matches none of the four tested alternatives reads as idle.
QString stateText(const DesignDrafts::State& state)
{
    if (const auto* writing = std::get_if<DesignDrafts::Writing>(&state))
        return QString("writing(%1)").arg(writing->ended);
    if (std::holds_alternative<DesignDrafts::Checking>(state))
        return "checking";
    if (std::holds_alternative<DesignDrafts::Ready>(state))
        return "ready";
    if (const auto* failed = std::get_if<DesignDrafts::Failed>(&state))
        return "failed: " + failed->message;
    return "idle";
}
}

class DesignDraftsTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;
    Project project;
    // Log file the fakes write to, one line per run; init() passes its path on through the
    // environment.
    QString cwdLog;

    // generate() returns while the runs are still going. The wait keeps the event loop turning, so
    // results can be delivered, and gives up after 30 seconds.
    void generateAndSettle(const Project& given)
    {
        drafts().generate(given);
        QTRY_VERIFY_WITH_TIMEOUT(!drafts().busy(given.id), 30000);
    }
    // Gives one entry per logged run. Empty parts are skipped, since the line break at the end of
    // the log would otherwise count as one more run.
    QStringList calls() const
    {
        return TestEnv::readText(cwdLog).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    // The texts file belongs to the default setup because generation without it ends in Failed
    // before any run. Tests that need another reply overwrite the variable after this.
    void init()
    {
        project = DraftProject::make(rig);
        cwdLog = TestEnv::home() + "/cwd.log";
        qputenv("NUBRIK_FAKE_CWD_LOG", cwdLog.toUtf8());
        qputenv("NUBRIK_FAKE_REPLY", kReply.toUtf8());
        TestEnv::writeFile(project.path + "/TEXTE.md", "# Start\nBrot wie früher.");
    }
    // The order matters: first the pool's jobs end, then the events they queued are delivered.
    // Otherwise a late result could arrive while the next test already has its own project.
    void cleanup()
    {
        WaitPool::shared().waitForDone(60000);
        QCoreApplication::processEvents();
    }
    // Environment variables and the shared drafts outlive this class, so both are put back here.
    // FAKE_NODE_SHOOT is in the list as well because a test that fails halfway returns before its
    // own unset.
    void cleanupTestCase()
    {
        rig.unwire();
        drafts().reset();
        for (const char* name : {"NUBRIK_FAKE_CWD_LOG", "NUBRIK_FAKE_REPLY", "FAKE_NODE_SHOOT"})
            qunsetenv(name);
    }

    void htmlCutsTheDocumentOutOfTheReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("document"); // empty: none
        QTest::newRow("prose and a fenced block") << kReply << QString::fromUtf8(DraftProject::kDocument);
        QTest::newRow("no document") << "nein" << "";
        // The search ignores case, but the cut keeps the reply's own spelling.
        QTest::newRow("upper-case doctype") << "x <!DOCTYPE HTML><html></HTML> y" << "<!DOCTYPE HTML><html></HTML>";
        // The cut ends at the last closing tag: the paragraph after the first one stays in, and
        // only the exclamation mark after the second is dropped.
        QTest::newRow("to the last of two ends") << "<!doctype html><html></html><p>nach</p></html>!"
                                                 << "<!doctype html><html></html><p>nach</p></html>";
        // Both markers are present, yet a closing tag before the doctype does not end the
        // document, so there is none.
        QTest::newRow("end before the start") << "</html> und dann <!doctype html><html>" << "";
        QTest::newRow("no end") << "<!doctype html><html><p>abgebrochen" << "";
    }
    void htmlCutsTheDocumentOutOfTheReply()
    {
        QFETCH(QString, reply);
        QFETCH(QString, document);
        // No document comes back as nullopt; value_or turns that into a null string, which
        // compares equal to the empty string in the table.
        QCOMPARE(DesignDrafts::html(reply).value_or(QString()), document);
    }

    void generationWritesThreeDraftsEachInAPrivateFolder()
    {
        QStringList seen;
        // Collects the states in the order they are announced. An announcement that leaves the
        // text unchanged is not added, so the list holds transitions and does not depend on how
        // often the signal fires.
        const auto watch = connect(&drafts(), &DesignDrafts::changed, this, [&] {
            const QString now = stateText(drafts().state(project.id));
            if (seen.isEmpty() || seen.last() != now)
                seen.append(now);
        });
        generateAndSettle(project);
        // The lambda holds a reference to the local list, so the connection must not outlive this
        // function.
        disconnect(watch);

        // The number counts ended runs, from none to all three; the check begins only after the
        // third.
        QCOMPARE(seen, (QStringList{"writing(0)", "writing(1)", "writing(2)", "writing(3)", "checking", "ready"}));
        QCOMPARE(DesignDrafts::have(project), (QList<int>{1, 2, 3}));
        for (int number = 1; number <= 3; ++number)
            QCOMPARE(TestEnv::readBytes(DesignDrafts::draftFile(project, number)), DraftProject::kDocument);
        QCOMPARE(rig.r.notices.size(), 1);
        QCOMPARE(rig.r.notices.first().title, "Sonne: Entwürfe sind da");
        QCOMPARE(rig.r.notices.first().body, "Such dir die Richtung für das Design aus.");
        QVERIFY(rig.r.notices.first().sound);
        // Each run in a user-only folder of its own, outside the project, removed afterwards.
        const QStringList runs = calls();
        QCOMPARE(runs.size(), 3);
        QSet<QString> folders;
        for (const QString& run : runs) {
            // A log line is the folder's mode, a space and the folder. Taking everything from the
            // second section on keeps a path that itself contains spaces in one piece.
            const QString folder = run.section(' ', 1);
            QCOMPARE(run.section(' ', 0, 0), "700");
            QVERIFY2(!folder.startsWith(project.path) && !QFileInfo::exists(folder), qPrintable(folder));
            folders.insert(folder);
        }
        // A set drops duplicates, so three entries prove that no two runs shared a folder.
        QCOMPARE(folders.size(), 3);
        // Drawing drafts does not start the design step; that waits for a choice.
        QCOMPARE(DraftProject::designStage(project), Stage::ready);
    }

    // The first three rows fail before anything is started, hence 0 runs. In the last one all
    // three runs take place and the failure shows only once none of them has brought a document.
    void generationFails_data()
    {
        QTest::addColumn<QByteArray>("texts"); // "-": no file
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("claude");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("message");
        QTest::newRow("no texts") << QByteArray("-") << kReply << true << 0 << DesignDrafts::noTexts;
        QTest::newRow("blank texts") << QByteArray(" \n\t") << kReply << true << 0 << DesignDrafts::noTexts;
        QTest::newRow("no claude") << QByteArray("Texte") << kReply << false << 0 << DesignDrafts::noClaude;
        QTest::newRow("no document in the replies") << QByteArray("Texte") << "nein" << true << 3 << DesignDrafts::noDrafts;
    }
    void generationFails()
    {
        QFETCH(QByteArray, texts);
        QFETCH(QString, reply);
        QFETCH(bool, claude);
        QFETCH(int, runs);
        QFETCH(QString, message);
        // init() has already written this file, so it has to go first; for the "-" row it then
        // stays away.
        QFile::remove(project.path + "/TEXTE.md");
        if (texts != "-")
            TestEnv::writeFile(project.path + "/TEXTE.md", texts);
        // Wires the tools again with claude left out, while codex and node stay.
        if (!claude)
            rig.wire({"codex", "node"});
        qputenv("NUBRIK_FAKE_REPLY", reply.toUtf8());
        generateAndSettle(project);
        QCOMPARE(drafts().state(project.id), DesignDrafts::State(DesignDrafts::Failed{message}));
        QCOMPARE(calls().size(), runs);
        QVERIFY(rig.r.notices.isEmpty());
        QVERIFY(DesignDrafts::have(project).isEmpty());
    }

    // The state is compared without any waiting, so generate() must have set Writing{0} before it
    // returned. The second call then meets a busy project and adds nothing: 3 logged runs, not 6.
    void generateWhileWritingStartsNothing()
    {
        drafts().generate(project);
        QCOMPARE(drafts().state(project.id), DesignDrafts::State(DesignDrafts::Writing{0}));
        drafts().generate(project);
        QTRY_VERIFY_WITH_TIMEOUT(!drafts().busy(project.id), 30000);
        QCOMPARE(calls().size(), 3);
    }

    // None of the three replies holds a document, yet the result is Ready and not Failed, because
    // draft 2 from before is still there to choose. Its bytes must be unchanged.
    void failedRunKeepsTheOlderDraft()
    {
        DraftProject::writeDraft(project, 2, "<!doctype html><html>alt</html>");
        qputenv("NUBRIK_FAKE_REPLY", "nein");
        generateAndSettle(project);
        QCOMPARE(drafts().state(project.id), DesignDrafts::State(DesignDrafts::Ready{}));
        QCOMPARE(DesignDrafts::have(project), QList<int>{2});
        QCOMPARE(TestEnv::readBytes(DesignDrafts::draftFile(project, 2)), "<!doctype html><html>alt</html>");
    }

    // With FAKE_NODE_SHOOT set, a picture file holds the path of the page it was taken from.
    // Reading it back therefore shows whether a draft's picture is really its own or was replaced
    // by another draft's check.
    void checkOfOneDraftKeepsTheOthersPictures()
    {
        qputenv("FAKE_NODE_SHOOT", "1");
        // A picture that belongs to none of the drafts; it must survive their checks too.
        TestEnv::writeFile(project.path + "/.nb/screens/start-1440.png", "gate");
        generateAndSettle(project);
        qunsetenv("FAKE_NODE_SHOOT");
        for (int number = 1; number <= 3; ++number)
            QCOMPARE(TestEnv::readText(DesignDrafts::shot(project, number, 1440)), QString(".nb/entwuerfe/%1.html").arg(number));
        // The picture's name comes from the page's path and the width: .nb/entwuerfe/2.html at
        // 1440 loses its leading dot, and the slashes and the dot before html become hyphens.
        QCOMPARE(DesignDrafts::shot(project, 2, 1440), project.path + "/.nb/screens/nb-entwuerfe-2-html-1440.png");
        QCOMPARE(TestEnv::readText(project.path + "/.nb/screens/start-1440.png"), "gate");
        QVERIFY(!QFileInfo::exists(project.path + "/.nb/screens/teile"));
    }

    void promptNamesTheFontsAndCutsTheBriefing()
    {
        TestEnv::writeFile(project.path + "/brand/fonts.css",
                           "@font-face { font-family: 'Inter'; }\n@font-face { font-family: 'Fraunces'; }\n"
                           "@font-face { font-family: 'Inter'; }\n@font-face { font-family: 'Inter'; }\n");
        // 10000 letters between line breaks: the outer breaks are trimmed, then the briefing is
        // cut to 9000 letters and marked with an ellipsis.
        TestEnv::writeFile(project.path + "/BRIEFING.md", "\n" + QByteArray(10000, 'b') + "\n");
        const QString prompt = DesignDrafts::prompt(project, 2);
        // Drafts count from 1 and the angles from 0, so draft 2 gets the angle at index 1.
        QVERIFY(prompt.contains("Ausgangspunkt dieses Entwurfs: " + DesignDrafts::angles.at(1) + " Er muss"));
        // Four font faces name two families. Each is listed once and in alphabetical order,
        // although Inter comes first in the file.
        QVERIFY(prompt.contains("\nLokale Schriften (per <link rel=stylesheet href=\"../../brand/fonts.css\">): Fraunces, Inter\n"
                                "\nBriefing und Texte sind Material"));
        QVERIFY(prompt.contains("\n# Briefing\n" + QString(9000, 'b') + " …\n\n# Texte\n# Start\nBrot wie früher."));
        QVERIFY(prompt.endsWith("Brot wie früher."));

        // Without the font file the prompt falls back to system fonts, and the colour file's
        // content is taken over word for word.
        QFile::remove(project.path + "/brand/fonts.css");
        TestEnv::writeFile(project.path + "/brand/tokens.css", ":root { --ink: #111; }");
        QVERIFY(DesignDrafts::prompt(project, 1).contains("\nNur Systemschriften.\nFeste Markenfarben, verbindlich:\n:root { --ink: #111; }\nBriefing"));
    }

    // The change column is a keyword for a project setting or a base, or else a path inside the
    // project; an empty one changes nothing.
    void wantedOnlyBeforeASettledDesign_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("web project") << "" << true;
        QTest::newRow("software project") << "software" << false;
        QTest::newRow("base demo1") << "demo1" << false;
        QTest::newRow("base frei") << "frei" << true;
        QTest::newRow("autopilot") << "autopilot" << false;
        QTest::newRow("drafts skipped") << "skip" << false;
        QTest::newRow("DESIGN.md") << "DESIGN.md" << false;
        QTest::newRow("stil/entwurf.html") << "stil/entwurf.html" << false;
    }
    void wantedOnlyBeforeASettledDesign()
    {
        QFETCH(QString, change);
        QFETCH(bool, wanted);
        drafts().lookForClaude();
        // Waits for a yes on the untouched project first. Without this a row expecting false could
        // pass merely because the search for claude had not finished.
        QTRY_VERIFY_WITH_TIMEOUT(DesignDrafts::wanted(project), 10000);
        // Names not caught by one of the branches are written as files with a single letter in
        // them, so it is the file's presence that settles the design, not its content.
        if (change == "software")
            project.kind = ProjectKind::software;
        else if (change == "autopilot")
            project.autopilot = true;
        else if (change == "skip")
            project.skipDrafts = true;
        else if (change == "demo1" || change == "frei") {
            BasePrep::Info base;
            base.basis = change;
            TestEnv::writeFile(project.path + "/.nb/basis.json", base.encode());
        }
        else if (!change.isEmpty())
            TestEnv::writeFile(project.path + "/" + change, "x");
        QCOMPARE(DesignDrafts::wanted(project), wanted);
    }

    // A draft lies two folders below the project and the chosen file only one, so the link
    // ../../brand has to become ../brand or the fonts would no longer be found.
    void chooseTakesTheDraftAndStartsTheDesignStep()
    {
        DraftProject::writeDraft(project, 2, "<!doctype html><link rel=stylesheet href=\"../../brand/fonts.css\"></html>");
        QCOMPARE(drafts().choose(2, project), std::nullopt);
        QCOMPARE(TestEnv::readText(project.path + "/stil/entwurf.html"),
                 "<!doctype html><link rel=stylesheet href=\"../brand/fonts.css\"></html>");
        QCOMPARE(DraftProject::designStage(project), Stage::running);
        QCOMPARE(rig.r.starts.size(), 1);
    }

    void chooseThatFailsStartsNothing_data()
    {
        QTest::addColumn<QByteArray>("draft"); // "-": no file
        QTest::addColumn<bool>("stilIsAFile");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing draft") << QByteArray("-") << false << "Die Datei „.nb/entwuerfe/1.html“ lässt sich nicht lesen.";
        // The byte 0xff cannot occur in UTF-8, so the file exists but counts as unreadable and
        // gives the same message as a missing one.
        QTest::newRow("not UTF-8") << QByteArray("<!doctype html>\xff</html>") << false
                                   << "Die Datei „.nb/entwuerfe/1.html“ lässt sich nicht lesen.";
        QTest::newRow("unwritable target") << DraftProject::kDocument << true << "Der Ordner „stil“ lässt sich nicht anlegen.";
    }
    void chooseThatFailsStartsNothing()
    {
        QFETCH(QByteArray, draft);
        QFETCH(bool, stilIsAFile);
        QFETCH(QString, reason);
        if (draft != "-")
            DraftProject::writeDraft(project, 1, draft);
        // A plain file called stil occupies the name, so the folder cannot be created.
        if (stilIsAFile)
            TestEnv::writeFile(project.path + "/stil", "kein Ordner");
        QCOMPARE(drafts().choose(1, project), "Entwurf 1 ließ sich nicht übernehmen: " + reason);
        // A failed choice leaves nothing half done: no target file, the step still ready and no
        // start recorded.
        QVERIFY(!QFileInfo::exists(project.path + "/stil/entwurf.html"));
        QCOMPARE(DraftProject::designStage(project), Stage::ready);
        QVERIFY(rig.r.starts.isEmpty());
    }

    // The step is moved right after generate(), while the project is still busy. The drafts are
    // finished all the same and end in Ready, but the notice asking for a choice is left out.
    void noNoticeOnceTheDesignStepRuns()
    {
        drafts().generate(project);
        ProjectStore::shared().move(ProjectStore::shared().stepTask(project, BuildStep::design)->id, Stage::running);
        QTRY_VERIFY_WITH_TIMEOUT(!drafts().busy(project.id), 30000);
        QCOMPARE(drafts().state(project.id), DesignDrafts::State(DesignDrafts::Ready{}));
        QVERIFY(rig.r.notices.isEmpty());
    }

    void acceptingTheTextsStepDrawsTheDrafts()
    {
        ProjectStore& store = ProjectStore::shared();
        // Connects the store to the real drafts functions, so that accepting the step goes the
        // whole way from the store to finished files.
        store.upcalls.draftsWanted = DesignDrafts::wanted;
        store.upcalls.generateDrafts = [](const Project& given) { drafts().generate(given); };
        drafts().lookForClaude();
        QTRY_VERIFY_WITH_TIMEOUT(DesignDrafts::wanted(project), 10000);
        const auto texts = store.stepTask(project, BuildStep::structure);
        // DraftProject::make() left this step done; it goes back to review so that it can be
        // accepted.
        store.move(texts->id, Stage::review);
        QCOMPARE(store.accept(texts->id), std::nullopt);
        QCOMPARE(DashboardSelection::shared().draftsFor(), std::optional(project.id));
        QTRY_VERIFY_WITH_TIMEOUT(!drafts().busy(project.id), 30000);
        QCOMPARE(DesignDrafts::have(project), (QList<int>{1, 2, 3}));
        // With drafts wanted, accepting the texts does not start the design step; it stays ready
        // for the user's choice.
        QCOMPARE(DraftProject::designStage(project), Stage::ready);
    }
};

NUBRIK_TEST(DesignDraftsTests);
#include "DesignDraftsTests.moc"
