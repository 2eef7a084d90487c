/*
 * Checks the texts AgentContext builds for an agent (brief, task prompt, plan prompt, step notes)
 * and the instruction files it and ProjectStore write into a project folder. Prompt tests build
 * plain Project and PipelineTask values and compare the resulting text. File tests work in a
 * folder below the home that `init` renews, call the writer, often twice, and compare the bytes on
 * disk. A write must keep foreign text, must not add its block again, and must leave files alone
 * that it can't decode or that link out of the project.
 */
#include "ProjectTestFiles.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "projects/FrameworkStore.h"
#include "projects/AgentContext.h"
#include "projects/ProjectStore.h"

#include <QTest>

using namespace ProjectTestFiles;

namespace {
// Builds the value without adding it to the ProjectStore. Audience, offer and doneWhen stay at
// their defaults, so a brief made from it has just the kind and goal lines.
Project projectIn(const QString& folder, ProjectKind kind = ProjectKind::website)
{
    Project project;
    project.name = "Kaffee";
    project.path = folder;
    project.goal = "Mehr Kunden";
    project.kind = kind;
    return project;
}

// Ties the task to the project by id and takes its time from `seconds`, so tests decide the age of
// tasks without the clock. Created and updated are equal.
PipelineTask taskOf(const Project& project, const QString& title, Stage stage, qint64 seconds)
{
    PipelineTask task;
    task.projectID = project.id;
    task.title = title;
    task.stage = stage;
    task.created = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    task.updated = task.created;
    return task;
}

// The "## " headings of a prompt, in order.
QStringList headings(const QString& prompt)
{
    QStringList out;
    // The blank after the two signs is part of the match, so a deeper "### " heading is not
    // collected.
    for (const auto& line : prompt.split('\n'))
        if (line.startsWith("## "))
            out.append(line.mid(3));
    return out;
}

// The "- " lines right under a heading.
QStringList listUnder(const QString& prompt, const QString& heading)
{
    const QStringList lines = prompt.split('\n');
    QStringList out;
    // A missing heading makes `indexOf` give -1, so `i` starts at 0, fails `i > 0` and the list
    // stays empty. Otherwise `i` starts on the line below the heading and the walk ends at the
    // first line that is no list entry; a blank line directly under the heading therefore gives an
    // empty list.
    for (qsizetype i = lines.indexOf("## " + heading) + 1; i > 0 && i < lines.size() && lines[i].startsWith("- "); ++i)
        out.append(lines[i]);
    return out;
}
}

class AgentContextTests : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row, so the folder `p` that many of them use starts
    // without files from the one before.
    void init() { TestEnv::freshHome(); }

    void briefLines_data()
    {
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QString>("audience");
        QTest::addColumn<QString>("expected");
        // An empty goal is replaced by a hint to the agent, while an audience of nothing but white
        // space loses its line altogether.
        QTest::newRow("empty goal") << "" << " \n"
                                    << "- Art: Webseite\n- Ziel: (nicht eingetragen – aus BRIEFING.md und der Aufgabe "
                                       "ableiten)\n";
        // Two blanks are not empty, so the goal is printed as it is: the blank after the colon
        // plus these two make three.
        QTest::newRow("blank goal kept") << "  " << "" << "- Art: Webseite\n- Ziel:   \n";
        QTest::newRow("audience trimmed") << "Ziel" << " Eltern \n"
                                          << "- Art: Webseite\n- Ziel: Ziel\n- Zielgruppe: Eltern\n";
    }
    void briefLines()
    {
        QFETCH(QString, goal);
        QFETCH(QString, audience);
        QFETCH(QString, expected);
        Project project = projectIn("/nirgends");
        project.goal = goal;
        project.audience = audience;
        // Set but empty, unlike the default; no expected text has a line for it, so an empty offer
        // must be left out.
        project.offer = "";
        QCOMPARE(AgentContext::brief(project), expected);
    }

    // Builds one task list that touches the limits of every section: 15 open tasks for 12 places,
    // a result of more than 350 characters, four comments of which two are kept, and one task of
    // another project.
    void taskPromptSectionsInOrder()
    {
        const QString folder = TestEnv::home() + "/p";
        QDir().mkpath(folder);
        const Project project = projectIn(folder);
        PipelineTask task = taskOf(project, "Startseite", Stage::ready, 100);
        task.details = "Mit Karte ";
        task.step = BuildStep::pages;
        // `all` gets a copy of the task before comments and feedback are added below. The notes in
        // the prompt must therefore come from the task passed in, not from its entry in the list.
        QList<PipelineTask> all{task};
        // Added from 15 down to 01 with times 1015 to 1001, so the list order is the reverse of
        // the age. The prompt has to sort them to begin with 01.
        for (int i = 15; i >= 1; --i)
            all.append(taskOf(project, QString("offen %1").arg(i, 2, 10, QChar('0')), Stage::backlog, 1000 + i));
        PipelineTask done = taskOf(project, "Texte", Stage::done, 10);
        // 400 letters and a second line: the prompt keeps the first 350 and adds an ellipsis, so
        // "Ende" is not reached.
        done.result = QString(400, 'x') + "\nEnde";
        // A task in review without result text has nothing to build on, so it must not show among
        // the finished ones.
        PipelineTask empty = taskOf(project, "Leer", Stage::review, 5000);
        empty.result = "";
        // A default Project serves as the stranger: the test relies on its id differing from that
        // of `project`.
        all << done << empty << taskOf(Project{}, "fremd", Stage::ready, 1);
        for (int i = 1; i <= 4; ++i) {
            // `comments` is optional, so the first round starts from an empty list; `feedback` is
            // a plain list and can be appended to directly.
            task.comments = task.comments.value_or(QList<TaskComment>{}) << TaskComment{{}, Stage::ready, QString("Notiz %1").arg(i)};
            task.feedback.append(QString("Rückmeldung %1").arg(i));
        }
        const QString prompt = AgentContext::taskPrompt(task, project, all);

        // The blank after "Mit Karte" is expected: details go into the prompt untrimmed.
        QVERIFY(prompt.startsWith("Aufgabe aus der NUBRIK-Pipeline (ID " + task.shortId() + "): Startseite\n\nMit Karte \n"));
        QCOMPARE(headings(prompt),
                 QStringList({"Projekt Kaffee", "Weitere offene Aufgaben (nicht jetzt bearbeiten, nur zur Einordnung)",
                              "Zuletzt erledigt (darauf aufbauen, nichts doppelt machen)", "Hinweise zu dieser Aufgabe",
                              "Ablauf", "Qualität", "Vorgehen"}));
        const QStringList open = listUnder(prompt, "Weitere offene Aufgaben (nicht jetzt bearbeiten, nur zur Einordnung)");
        QCOMPARE(open.size(), 12);
        // The task being worked on is in `all` too, with the earlier time 100. That 01 comes first
        // shows it is not offered as a further open task.
        QCOMPARE(open.first(), "- [Ideen] offen 01");
        QCOMPARE(open.last(), "- [Ideen] offen 12");
        QCOMPARE(listUnder(prompt, "Zuletzt erledigt (darauf aufbauen, nichts doppelt machen)"),
                 QStringList({"- Texte: " + QString(350, 'x') + " …"}));
        // Of the comments the last two remain, in their order, followed by all four feedback
        // entries.
        QCOMPARE(listUnder(prompt, "Hinweise zu dieser Aufgabe"),
                 QStringList({"- Notiz 3", "- Notiz 4", "- Rückmeldung 1", "- Rückmeldung 2", "- Rückmeldung 3",
                              "- Rückmeldung 4"}));
        QVERIFY(prompt.contains("Du bearbeitest Stufe 3 von 4 (Seiten bauen)."));
        QVERIFY(prompt.contains("\n## Qualität\n- Mobil zuerst:"));
        QVERIFY(prompt.endsWith("Die nächste Aufgabe baut darauf auf."));
        QVERIFY(!prompt.contains("fremd"));
    }

    void planPromptCarriesBrief()
    {
        // The folder does not exist; the plan prompt has to work from the project's values alone.
        const QString prompt = AgentContext::planPrompt(projectIn("/nirgends"), "Shop bauen");
        QVERIFY(prompt.startsWith("Plane folgendes Vorhaben für das Projekt Kaffee, ohne Code zu ändern:\n\nShop bauen\n\n"
                                  "## Steckbrief\n- Art: Webseite\n- Ziel: Mehr Kunden\n\nLies dich zuerst"));
        QVERIFY(prompt.contains("`nubrik2 add \"Titel\" \"Beschreibung\"`"));
        QVERIFY(prompt.endsWith("Zeig am Ende `nubrik2 tasks`."));
    }

    void writeBriefPlacesBlockOnce_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("expected");
        // "@" stands for the whole brief section, which depends on the project and is put in by
        // the test. The other expected text must not contain that sign.
        const QString block = "@";
        // A null array means that no file is written beforehand, and the new file then gets the
        // project name as its title.
        QTest::newRow("missing file") << QByteArray() << "# Kaffee\n\n@\n";
        QTest::newRow("after title") << QByteArray("# Titel\nText\n") << "# Titel\n\n@\nText\n";
        // The old goal heading with its "(noch offen)" line gives way to the block, and the
        // heading after it stays.
        QTest::newRow("old placeholder") << QByteArray("# T\n\n## Ziel\n(noch offen)\n\n## Rest\n") << "# T\n\n@\n\n## Rest\n";
        QTest::newRow("placeholder at end") << QByteArray("# T\n## Ziel\n(noch offen)") << "# T\n@\n";
        QTest::newRow("no title") << QByteArray("Notizen\n") << "@\n\nNotizen\n";
        // A start marker without its end marker is no block that could be replaced. The text stays
        // whole and a new block goes in front of it.
        QTest::newRow("broken block") << QByteArray("x <!-- nubrik:steckbrief -->\n") << "@\n\nx <!-- nubrik:steckbrief -->\n";
        // Both markers are present, so everything from the first to the second is exchanged in
        // place. The text on either side, even its CRLF line end, keeps its bytes.
        QTest::newRow("block replaced") << QByteArray("# T\r\nA\n<!-- nubrik:steckbrief -->alt<!-- /nubrik:steckbrief -->Z")
                                        << "# T\r\nA\n@Z";
    }
    void writeBriefPlacesBlockOnce()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, expected);
        const QString folder = TestEnv::home() + "/p";
        QDir().mkpath(folder);
        // Asks for null, not for empty: only the "missing file" row has to start without a file.
        if (!before.isNull())
            QVERIFY(write(folder + "/CLAUDE.md", before));
        const Project project = projectIn(folder);
        const QString section = AgentContext::briefSection(project);
        QVERIFY(section.startsWith(AgentContext::briefStart + "\n## Steckbrief\n- Art: Webseite\n"));
        QVERIFY(section.endsWith("\n" + AgentContext::briefEnd));

        AgentContext::writeBrief(project);
        const QByteArray first = read(folder + "/CLAUDE.md");
        QCOMPARE(QString::fromUtf8(first), QString(expected).replace("@", section));
        // The second write finds the block of the first and must produce the same bytes, otherwise
        // the file would grow with each save.
        AgentContext::writeBrief(project);
        QCOMPARE(read(folder + "/CLAUDE.md"), first);
    }

    void unreadableInstructionFilesAreLeftAlone()
    {
        const QString folder = TestEnv::home() + "/p";
        // The byte E9 followed by a line break is not valid UTF-8. Decoding the file and writing
        // it back would replace that byte for good, so both writers have to leave such a file
        // alone.
        const QByteArray latin1 = "# Caf\xe9\n";
        QVERIFY(write(folder + "/CLAUDE.md", latin1));
        QVERIFY(write(folder + "/AGENTS.md", latin1));
        AgentContext::writeBrief(projectIn(folder));
        ProjectStore::writeAgentsPointer(folder);
        QCOMPARE(read(folder + "/CLAUDE.md"), latin1);
        QCOMPARE(read(folder + "/AGENTS.md"), latin1);
    }

    // Instruction files that link out of the project leave the linked file as it was.
    void instructionFilesLinkingOutAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("CLAUDE.md") << "CLAUDE.md";
        QTest::newRow("AGENTS.md") << "AGENTS.md";
    }
    void instructionFilesLinkingOutAreRefused()
    {
        QFETCH(QString, name);
        const QString folder = TestEnv::home() + "/p";
        const QString outside = TestEnv::home() + "/privat/.bashrc";
        // The target has to exist with known content before the link is made, so that a write
        // going through the link would show in the last comparison.
        QVERIFY(write(outside, "geheim"));
        QDir().mkpath(folder);
        QVERIFY(QFile::link(outside, folder + "/" + name));
        QString error;
        // Both writers share one contract: false as the result, and a message in `error` that
        // names the link and the project folder.
        const bool written = name == "CLAUDE.md" ? AgentContext::writeBrief(projectIn(folder), &error)
                                                 : ProjectStore::writeAgentsPointer(folder, &error);
        QVERIFY(!written);
        QCOMPARE(error, "„" + folder + "/" + name + "“ verweist aus dem Projektordner „" + folder
                            + "“ hinaus; es wurde nichts geschrieben.");
        QCOMPARE(read(outside), QByteArray("geheim"));
    }

    void agentsPointerWrittenOnce()
    {
        const QString folder = TestEnv::home() + "/p";
        QDir().mkpath(folder);
        ProjectStore::writeAgentsPointer(folder);
        const QString text = QString::fromUtf8(read(folder + "/AGENTS.md"));
        QVERIFY(text.startsWith("# AGENTS.md\n\n<!-- nubrik:projekt -->\n## Projektregeln (NUBRIK)\n"));
        QVERIFY(text.endsWith("Es gilt genauso für dich.\n<!-- /nubrik:projekt -->\n"));
        ProjectStore::writeAgentsPointer(folder);
        QCOMPARE(QString::fromUtf8(read(folder + "/AGENTS.md")), text);

        // Has the start marker but no end marker. For the pointer the start marker alone counts as
        // "already there", so even outdated text below it is kept.
        const QByteArray own = "Eigene Regeln\n<!-- nubrik:projekt -->\nalter Text\n";
        QVERIFY(write(folder + "/AGENTS.md", own));
        ProjectStore::writeAgentsPointer(folder);
        QCOMPARE(read(folder + "/AGENTS.md"), own);

        // Neither marker nor closing line break: the block is appended after a blank line, so its
        // heading can't run into the user's last line.
        QVERIFY(write(folder + "/AGENTS.md", "Eigene Regeln"));
        ProjectStore::writeAgentsPointer(folder);
        QVERIFY(read(folder + "/AGENTS.md").startsWith("Eigene Regeln\n\n<!-- nubrik:projekt -->\n"));
    }

    void claudeMdNamesOnlyTheProject()
    {
        // The goal is handed over but must not appear in the text; it reaches CLAUDE.md through
        // the brief block that `writeBrief` maintains.
        const QString text = ProjectStore::claudeMd("Mein Shop!", "geheimes Ziel");
        QVERIFY(text.startsWith("# Mein Shop!\n\n## Arbeitsweise\n"));
        QVERIFY(!text.contains("geheimes Ziel"));
        QVERIFY(text.endsWith("lege sie mit `nubrik2 add` an."));
    }

    void stepNotesFollowTheFolder()
    {
        const QString folder = TestEnv::home() + "/p";
        // The files are empty because their presence is what selects the notes. CLAUDE.md is the
        // exception: it needs the framework marker in its text.
        QVERIFY(write(folder + "/FUNNEL.md", ""));
        QVERIFY(write(folder + "/ADAPTION.md", ""));
        QVERIFY(write(folder + "/analyse/ANALYSE.md", ""));
        QVERIFY(write(folder + "/CLAUDE.md", "# F\n<!-- nb-framework:root -->\n"));
        const Project project = projectIn(folder, ProjectKind::funnel);
        PipelineTask task = taskOf(project, "Stufe 1", Stage::ready, 1);
        // Without a build step there are no notes at all, not even the heading, whatever lies in
        // the folder.
        QCOMPARE(AgentContext::stepNotes(task, project), QString());

        task.step = BuildStep::structure;
        const QString notes = AgentContext::stepNotes(task, project);
        QVERIFY(notes.startsWith("\n## Ablauf\nDu bearbeitest Stufe 1 von 4 (Struktur und Texte). Bleib in dieser Stufe."));
        QVERIFY(notes.contains("\nFUNNEL.md legt Seiten"));
        QVERIFY(!notes.contains("brand/tokens.css"));
        // Both analysis files exist, yet they share one note; a second mention would mean a note
        // per file.
        QCOMPARE(notes.count("analyse/ANALYSE.md und ADAPTION.md"), 1);
        QVERIFY(notes.contains(" aus " + FrameworkStore::root() + ": docs/11-content-und-sprache.md, "
                               "docs/19-feedback-learnings.md, docs/20-funnels-und-leadpages.md. Übernimm"));
        QVERIFY(notes.endsWith("keine Skripte von fremden Servern.\n"));
    }

    void frameworkIsLeftAloneWhileNotInstalled()
    {
        const QString folder = TestEnv::home() + "/p";
        QVERIFY(write(folder + "/CLAUDE.md", "# P\n"));
        // The test installs no framework, so preparing must change nothing: CLAUDE.md keeps its
        // bytes, the folder does not count as prepared and no AGENTS.md appears.
        AgentContext::prepareFramework(projectIn(folder));
        QCOMPARE(read(folder + "/CLAUDE.md"), QByteArray("# P\n"));
        QVERIFY(!FrameworkStore::isPrepared(folder));
        QVERIFY(!QFileInfo::exists(folder + "/AGENTS.md"));
    }
};

NUBRIK_TEST(AgentContextTests);
#include "AgentContextTests.moc"
