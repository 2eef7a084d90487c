/*
 * Checks the model behind the prompt page, from recognising and filling placeholders to the
 * preview, the copy and the start of a run in a project. Clipboard and agent start are replaced by
 * callbacks that record into members of the test class, so no agent is launched and the real
 * clipboard stays untouched. The shared stores are read again for each test because the home
 * changes.
 */
#include "FakeAgents.h"
#include "FrameworkFixture.h"
#include "TestRegistry.h"
#include "agents/AgentRun.h"
#include "framework/FrameworkPromptsModel.h"
#include "platform/Clipboard.h"
#include "projects/ProjectStore.h"

#include <QDir>
#include <QTest>

using Model = FrameworkPromptsModel;

namespace {
// Fills the struct by position; only title, text and placeholders matter to these tests, so the
// rest is fixed.
FrameworkPrompt prompt(const QString& title, const QString& text, const QStringList& platzhalter)
{
    return {"p.md", title, "Zweck", "Wann", text, platzhalter};
}

// Mixes the two placeholders the model fills by itself, project name and framework path, with two
// that the user has to enter.
const FrameworkPrompt kZielgruppe = prompt("Zielgruppe", "{{PROJEKTNAME}} in {{FRAMEWORK_PFAD}} für {{ZIELGRUPPE}} / {{TON}}",
                                           {"PROJEKTNAME", "FRAMEWORK_PFAD", "ZIELGRUPPE", "TON"});
}

class FrameworkPromptsModelTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;
    QList<std::pair<QString, AgentRun::Options>> started;
    QString pasted;

private slots:
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::shared().reload();
        FrameworkStore::shared().reload();
        started.clear();
        pasted.clear();
        // Offers fake claude and codex commands, with the system folders behind them for ordinary
        // tools.
        shell.usePath({shell.folderWith({"claude", "codex"}), "/usr/bin", "/bin"});
        // Clears callbacks left by others before the one below is set; the other way round it
        // would wipe that one too.
        AgentRun::upcalls() = {};
        AgentRun::upcalls().startInBackground = [this](Agent, const QString& folder, const AgentRun::Options& options) {
            started.append({folder, options});
            return true;
        };
        Clipboard::upcalls().setText = [this](const QString& text) { pasted = text; };
    }
    void cleanup()
    {
        // The callbacks hold a pointer to this test object, so they must not stay behind in the
        // global hooks.
        AgentRun::upcalls() = {};
        Clipboard::upcalls() = {};
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("label");
        // The folder word may stand anywhere in the name, as PFAD does at the end of QUELLPFAD. In
        // labels underscores become spaces, and each word is written with one capital.
        QTest::newRow("inside a word") << "QUELLPFAD" << true << "Quellpfad";
        QTest::newRow("text") << "TON" << false << "Ton";
        QTest::newRow("two words") << "ZIEL_GRUPPE" << false << "Ziel Gruppe";
        QTest::newRow("english folder") << "OUTPUT_PATH" << true << "Output Path";
        // The folder test minds upper and lower case, while the label comes out the same way as
        // for capitals.
        QTest::newRow("lower case is no folder") << "pfad_x" << false << "Pfad X";
        QTest::newRow("verzeichnis") << "ZIELVERZEICHNIS" << true << "Zielverzeichnis";
    }
    void placeholders()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(QString, label);
        QCOMPARE(Model::isFolder(name), folder);
        QCOMPARE(Model::label(name), label);
    }

    void openPlaceholdersLeaveTheAutomaticOnes()
    {
        QCOMPARE(Model::openPlaceholders(kZielgruppe), QStringList({"ZIELGRUPPE", "TON"}));
        QVERIFY(Model::openPlaceholders(prompt("x", "", {"FRAMEWORK_PFAD", "PROJEKTNAME"})).isEmpty());
    }

    void fill_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filled");
        // An inserted value is not searched again: A becomes the literal {{B}}, and only the B
        // from the text becomes b. Replacing one name after the other would give "bb".
        QTest::newRow("value naming another placeholder") << "{{A}}{{B}}" << "{{B}}b";
        QTest::newRow("unknown stays") << "x {{C}} y" << "x {{C}} y";
        // The inner {{A}} is replaced by {{B}}, and the outer pair of braces stays around it,
        // which makes three on each side.
        QTest::newRow("extra brace") << "{{{A}}}" << "{{{B}}}";
        QTest::newRow("unclosed") << "{{A" << "{{A";
        QTest::newRow("repeated") << "{{B}}-{{B}}" << "b-b";
    }
    void fill()
    {
        QFETCH(QString, text);
        QFETCH(QString, filled);
        QCOMPARE(Model::fill(text, {{"A", "{{B}}"}, {"B", "b"}}), filled);
    }

    void previewFillsEnteredValues()
    {
        const Project alpha = ProjectStore::shared().addProject("Alpha", TestEnv::home() + "/alpha", "Ziel");
        Model model;
        model.select(kZielgruppe);
        model.setValue("ZIELGRUPPE", "  Coaches");
        model.setValue("TON", "   ");
        // The blanks in front of Coaches are kept: one space from the prompt plus two from the
        // value. A value of blanks alone counts as not entered, so TON stays open, and the project
        // name stays open until a project is chosen.
        QCOMPARE(model.preview(), "{{PROJEKTNAME}} in " + FrameworkStore::root() + " für   Coaches / {{TON}}");
        QVERIFY(!model.canStart());
        model.projekt = alpha.id;
        QCOMPARE(model.preview(), "Alpha in " + FrameworkStore::root() + " für   Coaches / {{TON}}");
        model.setValue("ZIELGRUPPE", "{{TON}}");
        model.setValue("TON", "ruhig");
        // The value entered for ZIELGRUPPE looks like a placeholder but stays as typed, although
        // TON now has a value.
        QCOMPARE(model.preview(), "Alpha in " + FrameworkStore::root() + " für {{TON}} / ruhig");
    }

    void copyAndReselect()
    {
        Model model;
        model.select(kZielgruppe);
        model.setValue("TON", "klar");
        model.copy();
        QCOMPARE(pasted, model.preview());
        QVERIFY(pasted.startsWith("{{PROJEKTNAME}} in "));
        QCOMPARE(model.info, "In der Zwischenablage.");
        // The id belongs to no stored project; the test only needs something that is set, to see
        // whether it survives the change of prompt.
        model.projekt = QUuid::createUuid();
        model.select(prompt("Andere", "{{TON}}", {"TON"}));
        QVERIFY(!model.info);
        // Both prompts have a TON, but the value entered for the first must not slip into the
        // second. The chosen project, in contrast, is kept.
        QCOMPARE(model.value("TON"), "");
        QVERIFY(model.projekt);
        QCOMPARE(model.preview(), "{{TON}}");
    }

    void startPreparesAndNamesTheRun()
    {
        FrameworkFixture::installTree("1.9");
        const QString path = TestEnv::home() + "/alpha";
        QDir().mkpath(path);
        const Project alpha = ProjectStore::shared().addProject("Alpha", path, "Ziel");
        Model model;
        model.select(kZielgruppe);
        // Without a project the call does nothing, which the empty record shows.
        model.starten();
        QVERIFY(started.isEmpty());
        model.projekt = alpha.id;
        model.starten();
        QCOMPARE(started.size(), 1);
        // Starting also prepares the project, so the agent finds the framework's files in the
        // folder.
        QVERIFY(FrameworkStore::isPrepared(path));
        QCOMPARE(started[0].first, path);
        const AgentRun::Options& options = started[0].second;
        QCOMPARE(options.name, "Zielgruppe");
        // Open placeholders don't hold up a start; they are passed on to the agent as they stand.
        QCOMPARE(options.prompt, "Alpha in " + FrameworkStore::root() + " für {{ZIELGRUPPE}} / {{TON}}");
        // A run started from a prompt must not ask for extra rights, neither this one nor
        // additional tools.
        QVERIFY(!options.allowNubrik);
        QVERIFY(options.extraClaudeTools.isEmpty());
        QCOMPARE(model.info, "Gestartet in „Alpha“ mit Claude Code.");
    }

    void refusedStartKeepsInfo()
    {
        const Project alpha = ProjectStore::shared().addProject("Alpha", TestEnv::home() + "/alpha", "Ziel");
        // Takes the place of the callback from init and answers false, which stands for a start
        // that did not happen.
        AgentRun::upcalls().startInBackground = [](Agent, const QString&, const AgentRun::Options&) { return false; };
        Model model;
        model.select(kZielgruppe);
        model.projekt = alpha.id;
        model.copy();
        model.starten();
        // The note from the copy must still be there, so no success message may be set before the
        // start has answered.
        QCOMPARE(model.info, "In der Zwischenablage.");
    }
};

NUBRIK_TEST(FrameworkPromptsModelTests);
#include "FrameworkPromptsModelTests.moc"
