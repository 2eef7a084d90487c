/*
 * Tests how the setup window's steps are worked out from a record of facts. Each test fills in the
 * facts by hand, starting from claudeReady() or from an empty record, and looks at the resulting
 * steps: their order and numbers, texts, buttons and shell commands. stepOf() picks a single step
 * and titles() the whole sequence. The German texts are compared word for word, so a new wording
 * has to be changed here as well.
 */
#include "TestRegistry.h"
#include "sessions/SetupSteps.h"

#include <QTest>

using SetupSteps::Facts;
using SetupSteps::Kind;
using SetupSteps::Step;

// Both types are used as data columns, which need them to be known as meta types.
Q_DECLARE_METATYPE(SetupSteps::Facts)
Q_DECLARE_METATYPE(SetupSteps::Kind)

namespace {
// The version is set only for an installed tool, and the full output stays empty. The default
// 1.0.0 turns up again in expected texts such as "Installiert (1.0.0)". The values in braces
// follow the order of the fields, so a field added to the struct in between would shift them.
AgentCheck::Tool tool(bool installed, bool loggedIn = false, const QString& version = "1.0.0")
{
    return {installed, installed ? std::optional<QString>(version) : std::nullopt, loggedIn, {}};
}

// Checked, Node.js and npm there, Claude Code installed and logged in, Codex missing.
Facts claudeReady()
{
    // No default agent is set, which the steps treat as Claude Code, and Codex keeps its initial
    // value, which counts as not installed. Tests change single facts on a copy of this.
    Facts facts;
    facts.checked = true;
    facts.node = tool(true, false, "v22.1.0");
    facts.npm = tool(true);
    facts.claude = tool(true, true, "2.1.0");
    return facts;
}

// Returns a copy, since the list of steps lives only as long as the loop.
Step stepOf(const Facts& facts, Kind kind)
{
    for (const Step& step : SetupSteps::steps(facts))
        if (step.kind == kind)
            return step;
    // Not every list has every kind: the facts of claudeReady() give no Node.js step. The caller
    // then gets an empty step, so a wrong expectation fails in its comparison.
    return {};
}

QStringList titles(const Facts& facts)
{
    QStringList list;
    // Number and title are joined, so one comparison covers the order, the numbering and the
    // names.
    for (const Step& step : SetupSteps::steps(facts))
        list.append(QString::number(step.number) + " " + step.title);
    return list;
}
}

// The slots share no data: each builds its own facts, so they can be moved or run singly.
class SetupStepsTests : public QObject {
    Q_OBJECT

private slots:
    // The step names the version in brackets, without the product name the tool adds in
    // brackets of its own; what the tool printed in all is the text's tooltip.
    void agentTextNamesTheVersionLine_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("text");
        QTest::newRow("logged in") << "2.1.351 (Claude Code)\n" << true << "Installiert (2.1.351) und angemeldet.";
        // The version is not on the first line here: the warning is passed over for the text,
        // while the tooltip keeps both lines.
        QTest::newRow("a warning first")
            << "WARNING: proceeding, even though we could not update PATH: Permission denied (os error 13)\n"
               "2.1.351 (Claude Code)"
            << false
            << "Installiert (2.1.351), aber noch nicht angemeldet. Der Knopf öffnet das Terminal, "
               "danach im Browser anmelden.";
    }
    void agentTextNamesTheVersionLine()
    {
        QFETCH(QString, output);
        QFETCH(bool, loggedIn);
        QFETCH(QString, text);
        Facts facts = claudeReady();
        // Filled in directly instead of with tool(), so the search for the version line is tested
        // together with the text: from "2.1.351 (Claude Code)" the step shows 2.1.351.
        facts.claude = {true, AgentCheck::versionLine(output), loggedIn, output.trimmed()};
        const Step step = stepOf(facts, Kind::claude);
        QCOMPARE(step.text, text);
        QCOMPARE(step.toolTip, output.trimmed());
        // Codex is not installed in these facts and has printed nothing, so its tooltip is empty.
        QCOMPARE(stepOf(facts, Kind::codex).toolTip, QString());
    }

    void stepsAndNumbers_data()
    {
        QTest::addColumn<Facts>("facts");
        QTest::addColumn<QStringList>("expected");
        // These three steps close the list in every row; only what stands before them changes.
        const QStringList tail{"NUBRIK verbinden", "Erstes Projekt anlegen", "NB Premium Taktwerk Framework"};
        // Numbers the names from 1 by position, so a row lists names only. A step that drops out
        // moves up all that follow: without Node.js the connect step is number 4, with it number
        // 5.
        auto numbered = [](const QStringList& names) {
            QStringList list;
            for (int i = 0; i < names.size(); ++i)
                list.append(QString::number(i + 1) + " " + names[i]);
            return list;
        };
        const QString choice = "Welchen KI-Agenten möchtest du nutzen?";
        // The only row without a Node.js step: Claude Code is the default and installed, npm is
        // there and Codex is missing.
        QTest::newRow("Claude Code by default, Codex missing")
            << claudeReady() << numbered(QStringList{choice, "Claude Code", "Codex (optional)"} + tail);
        // The default agent decides who is "(optional)", not the order: Claude Code still stands
        // before Codex.
        Facts codexDefault = claudeReady();
        codexDefault.defaultAgent = Agent::codex;
        QTest::newRow("Codex by default")
            << codexDefault << numbered(QStringList{choice, "Node.js", "Claude Code (optional)", "Codex"} + tail);
        // An installed Codex brings the Node.js step in too, even though Claude Code stays the
        // default and npm is there.
        Facts codexToo = claudeReady();
        codexToo.codex = tool(true);
        QTest::newRow("Codex installed as well")
            << codexToo << numbered(QStringList{choice, "Node.js", "Claude Code", "Codex (optional)"} + tail);
        // The Codex step then points at a Node.js step that is there.
        Facts noNode = claudeReady();
        // Missing npm is enough to bring the step in: Node.js itself still counts as installed in
        // these facts.
        noNode.npm = tool(false);
        QTest::newRow("npm missing") << noNode
                                     << numbered(QStringList{choice, "Node.js", "Claude Code", "Codex (optional)"} + tail);
        QTest::newRow("nothing known yet")
            << Facts() << numbered(QStringList{choice, "Node.js", "Claude Code", "Codex (optional)"} + tail);
    }

    void stepsAndNumbers()
    {
        QFETCH(Facts, facts);
        QFETCH(QStringList, expected);
        QCOMPARE(titles(facts), expected);
    }

    // Takes the agent steps through their states: not checked yet, logged in, not installed, and
    // installed but not logged in. The button's label and the command change with each state.
    void agentStepsFollowTheCheck()
    {
        const Step before = stepOf(Facts(), Kind::claude);
        QCOMPARE(before.text, "Wird geprüft …");
        QCOMPARE(stepOf(Facts(), Kind::codex).text, "Wird geprüft …");
        // Before the check has ended nothing is known, so there is no button at all; one that
        // offered an install could be wrong.
        QCOMPARE(before.primary, std::nullopt);
        QCOMPARE(stepOf(Facts(), Kind::codex).primary, std::nullopt);

        Facts facts = claudeReady();
        QCOMPARE(stepOf(facts, Kind::claude).text, "Installiert (2.1.0) und angemeldet.");
        QVERIFY(stepOf(facts, Kind::claude).done);
        QCOMPARE(stepOf(facts, Kind::claude).primary, std::nullopt);
        const Step codex = stepOf(facts, Kind::codex);
        QCOMPARE(codex.text, "Noch nicht installiert. Der Knopf öffnet das Terminal mit dem offiziellen Befehl von OpenAI. "
                             "Du brauchst ein ChatGPT-Abo (Plus, Pro oder Business).");
        QCOMPARE(codex.primary, QString("Installieren"));
        QVERIFY(codex.primaryEnabled);
        // The prefix points into the user's own home folder, so npm needs no administrator rights
        // for the install.
        QCOMPARE(codex.command, "npm install -g --prefix ~/.local @openai/codex");
        QCOMPARE(codex.hint, "Nach der Installation ein neues Terminal-Fenster öffnen, falls „codex“ nicht gefunden wird.");

        // Only a product name in brackets is cut off the version. This one has no brackets, so
        // "codex-cli 0.177.0" goes into the text unchanged.
        facts.codex = tool(true, false, "codex-cli 0.177.0");
        QCOMPARE(stepOf(facts, Kind::codex).text, "Installiert (codex-cli 0.177.0), aber noch nicht angemeldet. "
                                                  "Der Knopf öffnet das Terminal, danach im Browser anmelden.");
        QCOMPARE(stepOf(facts, Kind::codex).primary, QString("Anmelden"));
        // No program path is set in these facts, so the bare name has to do and the shell looks it
        // up.
        QCOMPARE(stepOf(facts, Kind::codex).command, "codex login");
    }

    // The login runs the file the check found, as one shell word whatever its folder is called.
    void loginRunsTheProgramTheCheckFound_data()
    {
        QTest::addColumn<int>("agent");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("command");
        QTest::newRow("codex") << int(Agent::codex) << "/home/u/.local/bin/codex" << "'/home/u/.local/bin/codex' login";
        // Claude Code is started without an argument, while Codex needs `login`.
        QTest::newRow("claude") << int(Agent::claude) << "/home/u/.local/bin/claude" << "'/home/u/.local/bin/claude'";
        // Within single quotes a shell takes a blank and `$(id)` literally, but a single quote
        // would end the word. It is therefore written as '\'': close the word, add an escaped
        // quote, open it again.
        QTest::newRow("quote and blank") << int(Agent::codex) << "/home/o'neil $(id)/bin/codex"
                                         << "'/home/o'\\''neil $(id)/bin/codex' login";
    }
    void loginRunsTheProgramTheCheckFound()
    {
        QFETCH(int, agent);
        QFETCH(QString, program);
        QFETCH(QString, command);
        Facts facts = claudeReady();
        facts.claude = tool(true, false, "2.1.0");
        facts.codex = tool(true, false, "codex-cli 0.177.0");
        // Both agents get the same path, which does no harm because each row looks at one of the
        // two steps only.
        facts.claudeProgram = facts.codexProgram = program;
        const Step step = stepOf(facts, Agent(agent) == Agent::claude ? Kind::claude : Kind::codex);
        QCOMPARE(step.primary, QString("Anmelden"));
        QCOMPARE(step.command, command);
    }

    // Both agents come from npm: without it neither can be installed.
    void withoutNodeNoAgentInstalls()
    {
        Facts facts = claudeReady();
        facts.claude = tool(false);
        // npm still counts as installed here, so a missing Node.js alone is enough to block the
        // install.
        facts.node = tool(false);
        // The button stays visible but disabled, so the user sees what will be possible after step
        // 2. A missing button would be an empty `primary` instead.
        for (const Kind kind : {Kind::claude, Kind::codex}) {
            const Step step = stepOf(facts, kind);
            QCOMPARE(step.text, "Noch nicht installiert. Installiere zuerst Node.js (Schritt 2).");
            QCOMPARE(step.primary, QString("Installieren"));
            QVERIFY(!step.primaryEnabled);
        }
        const Step node = stepOf(facts, Kind::node);
        // The number has to agree with the "Schritt 2" that the agent steps mention above.
        QCOMPARE(node.number, 2);
        QCOMPARE(node.primary, QString("Node.js installieren"));
        QVERIFY(node.text.contains("„sudo apt-get install nodejs npm“"));

        // Without apt-get there is no line to run, so the step sends the user to the download
        // instead.
        facts.hasAptGet = false;
        QCOMPARE(stepOf(facts, Kind::node).primary, QString("Node.js herunterladen"));
        QVERIFY(stepOf(facts, Kind::node).text.contains("nodejs.org"));

        // Node.js is back, so the agents' buttons work again and its own step has nothing left to
        // do.
        facts.node = tool(true, false, "v22.1.0");
        QVERIFY(stepOf(facts, Kind::claude).primaryEnabled);
        QCOMPARE(stepOf(facts, Kind::node).text, "Installiert (v22.1.0). Claude Code und Codex werden damit installiert.");
        QCOMPARE(stepOf(facts, Kind::node).primary, std::nullopt);
    }

    // The step is done when at least one agent is installed and each installed one is connected.
    // Its button stays in every row and only changes its label and whether it can be pressed.
    void connectStep_data()
    {
        QTest::addColumn<bool>("claude");
        QTest::addColumn<bool>("codex");
        QTest::addColumn<bool>("claudeHooks");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("codexLine");
        // Codex is not installed, so its missing hooks do not count against the step; the button
        // offers to connect again.
        QTest::newRow("Claude Code connected, Codex missing") << true << false << true << false << true << "Erneut verbinden" << true << "nicht installiert";
        QTest::newRow("Codex not connected") << true << true << true << false << false << "Jetzt verbinden" << true << "nicht verbunden";
        // Hooks are recorded but no agent is installed: that is neither done nor worth a click.
        QTest::newRow("no agent, stale flag") << false << false << true << false << false << "Jetzt verbinden" << false << "nicht installiert";
        // A connect is under way, so the button is disabled until it ends, although Claude Code is
        // there to be connected.
        QTest::newRow("while connecting") << true << false << false << true << false << "Jetzt verbinden" << false << "nicht installiert";
    }

    void connectStep()
    {
        QFETCH(bool, claude);
        QFETCH(bool, codex);
        QFETCH(bool, claudeHooks);
        QFETCH(bool, busy);
        Facts facts = claudeReady();
        facts.claude = tool(claude, claude);
        facts.codex = tool(codex);
        facts.claudeHooks = claudeHooks;
        facts.hookBusy = busy;
        const Step step = stepOf(facts, Kind::connect);
        QTEST(step.done, "done");
        QTEST(*step.primary, "button");
        QTEST(step.primaryEnabled, "enabled");
        // Tells a missing agent from one that is installed but not connected, whatever the state
        // of the whole step.
        QTEST(SetupSteps::hookStatus(facts, Agent::codex), "codexLine");
        QVERIFY(step.text.contains("Alles bleibt auf deinem Rechner"));
    }

    // The backup is promised only when a file the connect changes is there to be backed up.
    void connectTextPromisesOnlyABackupOfAFileThatExists_data()
    {
        QTest::addColumn<bool>("codexInstalled");
        QTest::addColumn<bool>("claudeFile");
        QTest::addColumn<bool>("codexFile");
        QTest::addColumn<QString>("sentence");
        const QString backup = QStringLiteral("Deine eigenen Einträge bleiben, vorher wird eine Sicherung angelegt.");
        const QString none = QStringLiteral("Die Dateien gibt es noch nicht, NUBRIK legt sie an.");
        QTest::newRow("no file yet") << true << false << false << none;
        QTest::newRow("Claude Code's settings") << false << true << false << backup;
        QTest::newRow("Codex's hooks") << true << false << true << backup;
        // The connect leaves an agent that is not installed alone, so an old hooks file of Codex
        // gives no reason to promise a backup.
        QTest::newRow("hooks of a Codex not installed") << false << false << true << none;
    }

    void connectTextPromisesOnlyABackupOfAFileThatExists()
    {
        QFETCH(bool, codexInstalled);
        QFETCH(bool, claudeFile);
        QFETCH(bool, codexFile);
        QFETCH(QString, sentence);
        // Claude Code is installed in every row, so its settings file counts whenever it exists.
        Facts facts = claudeReady();
        facts.codex = tool(codexInstalled);
        facts.claudeSettingsFile = claudeFile;
        facts.codexHookFile = codexFile;
        // Everything around the one sentence is the same in both cases, so the whole text is
        // compared.
        QCOMPARE(stepOf(facts, Kind::connect).text,
                 "Damit Sitzungen, Freigaben und Limits in der Notch erscheinen, trägt NUBRIK kleine Hooks ein: bei Claude "
                 "Code in ~/.claude/settings.json, bei Codex in ~/.codex/hooks.json. " + sentence
                     + " Alles bleibt auf deinem Rechner und lässt sich unter Einstellungen wieder entfernen.");
    }

    // A line that found no terminal program stays on its own step only, until the step moves on.
    void byHandFollowsItsLine()
    {
        Facts facts = claudeReady();
        // The fact holds just the command line and no step. A step takes it for itself when it
        // equals the step's own command, which is why Claude Code's step stays free of it.
        facts.byHand = SetupSteps::installCommand(Agent::codex);
        QCOMPARE(stepOf(facts, Kind::codex).byHand, SetupSteps::installCommand(Agent::codex));
        QCOMPARE(stepOf(facts, Kind::codex).terminal, TerminalControl::Purpose::install);
        QCOMPARE(stepOf(facts, Kind::claude).byHand, std::nullopt);
        // The step's command is now the login. It no longer equals the stored install line, so the
        // line disappears without anyone clearing the fact.
        facts.codex = tool(true);
        QCOMPARE(stepOf(facts, Kind::codex).terminal, TerminalControl::Purpose::login);
        QCOMPARE(stepOf(facts, Kind::codex).byHand, std::nullopt);
    }

    // Once a step's button found no terminal program, its text no longer promises one: it
    // sends the user to the line below; the other steps keep their words.
    void textWithoutATerminal_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<QString>("byHandText");
        QTest::newRow("Node.js") << Kind::node << false
            << "Claude Code und Codex werden über Node.js installiert. Der Knopf öffnet das Terminal mit „sudo apt-get install "
               "nodejs npm“ – gib dort dein Passwort ein. Danach hier auf „Erneut prüfen“."
            << "Claude Code und Codex werden über Node.js installiert. Führe den Befehl unten in einem Terminal aus und gib "
               "dort dein Passwort ein. Danach hier auf „Erneut prüfen“.";
        QTest::newRow("install") << Kind::codex << false
            << "Noch nicht installiert. Der Knopf öffnet das Terminal mit dem offiziellen Befehl von OpenAI. Du brauchst ein "
               "ChatGPT-Abo (Plus, Pro oder Business)."
            << "Noch nicht installiert. Führe den offiziellen Befehl von OpenAI unten in einem Terminal aus. Du brauchst ein "
               "ChatGPT-Abo (Plus, Pro oder Business).";
        QTest::newRow("login") << Kind::codex << true
            << "Installiert (1.0.0), aber noch nicht angemeldet. Der Knopf öffnet das Terminal, danach im Browser anmelden."
            << "Installiert (1.0.0), aber noch nicht angemeldet. Führe den Befehl unten in einem Terminal aus, danach im "
               "Browser anmelden.";
    }
    // Looks at the same step twice: first with its button still promising a terminal, then as if
    // that button had found no terminal program.
    void textWithoutATerminal()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, installed);
        QFETCH(QString, buttonText);
        QFETCH(QString, byHandText);
        Facts facts = claudeReady();
        facts.codex = tool(installed);
        // With npm there and Codex missing the list would have no Node.js step to look at.
        if (kind == Kind::node)
            facts.npm = tool(false);
        const Step step = stepOf(facts, kind);
        QCOMPARE(step.text, buttonText);
        // The step's own command is used, so the rows need not repeat it and the two are sure to
        // match.
        facts.byHand = step.command;
        QCOMPARE(stepOf(facts, kind).byHand, step.command);
        QCOMPARE(stepOf(facts, kind).text, byHandText);
        // Claude Code's step must read the same as without a stored line; only the step that owns
        // the line changes its words.
        QCOMPARE(stepOf(facts, Kind::claude).text, stepOf(claudeReady(), Kind::claude).text);
    }

    // Covers the three wordings: an explanation for none, the singular for 1 and the plural for 3.
    void projectStep_data()
    {
        QTest::addColumn<int>("projects");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::newRow("none") << 0 << "Ein Projekt ist ein Ordner für deine Webseite oder App. NUBRIK legt ihn an, und dein "
                                      "Agent plant auf Wunsch gleich die ersten Aufgaben." << "Projekt anlegen …";
        QTest::newRow("one") << 1 << "1 Projekt angelegt." << "Weiteres Projekt …";
        QTest::newRow("three") << 3 << "3 Projekte angelegt." << "Weiteres Projekt …";
    }

    void projectStep()
    {
        QFETCH(int, projects);
        Facts facts = claudeReady();
        facts.projects = projects;
        const Step step = stepOf(facts, Kind::project);
        // One project is enough for the step to be done. Its button stays all the same, as more
        // projects can be added.
        QCOMPARE(step.done, projects > 0);
        QTEST(step.text, "text");
        QTEST(*step.primary, "button");
    }

    void frameworkStep_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<int>("skills");
        QTest::addColumn<int>("linked");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("button"); // empty: none
        const QString undone = "Installiere das Framework: Regelwerk, Skills und Prompt-Vorlagen für Claude Code und Codex.";
        QTest::newRow("not installed") << false << 0 << 0 << false << "Framework installieren";
        // The step is done only when every skill is linked: 11 of 12 still leaves the button for
        // linking them.
        QTest::newRow("11 of 12 linked") << true << 12 << 11 << false << "Skills aktivieren";
        QTest::newRow("all linked") << true << 12 << 12 << true << QString();
        // 0 of 0 is equal too, but without any skill there is nothing active, so this does not
        // count as done.
        QTest::newRow("no skills") << true << 0 << 0 << false << "Skills aktivieren";
    }

    void frameworkStep()
    {
        QFETCH(bool, installed);
        QFETCH(int, skills);
        QFETCH(int, linked);
        QFETCH(bool, done);
        QFETCH(QString, button);
        Facts facts = claudeReady();
        facts.frameworkInstalled = installed;
        facts.skills = skills;
        facts.linkedSkills = linked;
        const Step step = stepOf(facts, Kind::framework);
        QCOMPARE(step.done, done);
        // Turns a missing button into an empty text, which is how the rows write it.
        QCOMPARE(step.primary.value_or(QString()), button);
        // The text stays the same until the step is done, even when the framework is there and
        // only the links are missing; the button's label makes the difference.
        QCOMPARE(step.text, done ? "Installiert, 12 Skills aktiv in Claude Code und Codex."
                                 : "Installiere das Framework: Regelwerk, Skills und Prompt-Vorlagen für Claude Code und Codex.");
        // A running download disables the button only while the framework is not installed;
        // linking the skills of an installed one stays possible.
        facts.frameworkBusy = "Lade Framework …";
        QCOMPARE(stepOf(facts, Kind::framework).primaryEnabled, installed);
    }

    // The store's reason for a failed download stands in the step until the framework is there.
    void frameworkFailureUntilInstalled()
    {
        Facts facts = claudeReady();
        QCOMPARE(stepOf(facts, Kind::framework).failure, std::nullopt);
        facts.frameworkError = "KALMORA-Dienst ist gerade nicht erreichbar.";
        QCOMPARE(stepOf(facts, Kind::framework).failure, facts.frameworkError);
        // The error is still set in the facts. That the framework is there is enough to hide it,
        // as an old failure would only confuse.
        facts.frameworkInstalled = true;
        facts.skills = 12;
        QCOMPARE(stepOf(facts, Kind::framework).failure, std::nullopt);
    }

    void openedForAMissingAgent()
    {
        Facts facts = claudeReady();
        // The two facts do different work: `missing` brings up the banner, `focus` puts the
        // outline around that agent's step and no other.
        facts.missing = Agent::codex;
        facts.focus = Agent::codex;
        QCOMPARE(SetupSteps::missingBanner(facts),
                 QString("Codex ist auf diesem Rechner noch nicht installiert. Richte es hier ein, dann klappt auch „An Codex geben“."));
        QVERIFY(stepOf(facts, Kind::codex).outlined);
        QVERIFY(!stepOf(facts, Kind::claude).outlined);

        // Both facts are still set, yet banner and outline go once Codex is installed and logged
        // in, so nobody has to reset them.
        facts.codex = tool(true, true);
        QCOMPARE(SetupSteps::missingBanner(facts), std::nullopt);
        QVERIFY(!stepOf(facts, Kind::codex).outlined);
    }

    void takeOverNoteOnlyAfterATakeOver()
    {
        Facts facts;
        QCOMPARE(SetupSteps::takeOverNote(facts), std::nullopt);
        facts.takenOver = true;
        // The trailing blank belongs to the comparison: another sentence follows this one.
        QVERIFY(SetupSteps::takeOverNote(facts)->startsWith("Aus Version 1 übernommen: deine Projekte, Aufgaben, Einstellungen. "));
        // Nothing but the takeover is set in these facts, and that alone must not ask the user to
        // quit version 1.
        QVERIFY(!SetupSteps::takeOverNote(facts)->contains("Beende Version 1"));
    }
};

NUBRIK_TEST(SetupStepsTests);
#include "SetupStepsTests.moc"
