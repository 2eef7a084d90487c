/*
 * Checks how design proposals are asked for and read: the prompt text built from a funnel's
 * answers, the call to a fake claude, and the parsing of its JSON reply. The fake takes its reply
 * from one environment variable and records its arguments in the file named by another. The
 * parsing tests skip the call and feed JSON straight in.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/assist/DesignPrompts.h"
#include "projects/StyleKind.h"
#include "funnel/model/FunnelBriefing.h"

#include <QJsonDocument>
#include <QTest>

using Items = QList<DesignPrompts::Item>;
using Depth = QMap<QString, QString>;
// Lets the list travel in a QVariant, which the test table needs for a column of this type.
Q_DECLARE_METATYPE(Items)

namespace {
FunnelConfig withDepth(const QMap<QString, QString>& depth)
{
    FunnelConfig config;
    config.content.offer = "Yogakurse am See";
    config.depth = depth;
    return config;
}

// One proposal as JSON with padding around its values. The padding shows what parsing trims:
// number 1 comes back as N1 and P1, while the reason keeps its spaces as " W1 ".
QString proposal(int n)
{
    return QString(R"({"name":" N%1 ","warum":" W%1 ","prompt":" P%1\n"})").arg(n);
}
}

class DesignPromptsTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;
    QString argsFile;

private slots:
    void initTestCase() { shell.usePath({shell.folderWith({"claude"})}); }
    // The home is fresh for each test and the argument file lies inside it, so a recording left by
    // an earlier test cannot be read by mistake.
    void init()
    {
        TestEnv::freshHome();
        argsFile = TestEnv::home() + "/args";
        qputenv("NUBRIK_FAKE_ARGS_FILE", argsFile.toUtf8());
    }
    void cleanupTestCase()
    {
        qunsetenv("NUBRIK_FAKE_ARGS_FILE");
        qunsetenv("NUBRIK_FAKE_REPLY");
    }

    void promptCarriesToneAndStyleKind_data()
    {
        QTest::addColumn<Depth>("depth");
        QTest::addColumn<QString>("line");
        const StyleKind luxus = *StyleKind::of(QString("luxus"));
        QTest::newRow("unset") << Depth{} << "Grundton: hell. Keine Etiketten";
        // A blank answer counts as unset and gives the light default; the next row shows that
        // padding around a real answer is trimmed.
        QTest::newRow("blank") << Depth{{"modus", " \n"}} << "Grundton: hell. Keine Etiketten";
        QTest::newRow("both") << Depth{{"modus", " beide "}} << "Grundton: beide. Keine Etiketten";
        QTest::newRow("luxus") << Depth{{"stilart", "luxus"}, {"modus", "dunkel"}}
                               << "Grundton: dunkel. Stilart: Edel: " + luxus.rules + " Keine Etiketten";
        // The kind is looked up with exact case, so a capital letter makes it unknown and the
        // prompt leaves the style part out without failing.
        QTest::newRow("unknown kind") << Depth{{"stilart", "Luxus"}} << "Grundton: hell. Keine Etiketten";
    }
    void promptCarriesToneAndStyleKind()
    {
        QFETCH(Depth, depth);
        QFETCH(QString, line);
        const FunnelConfig config = withDepth(depth);
        const QStringList lines = DesignPrompts::prompt(config).split('\n');
        QVERIFY2(lines.at(2).startsWith(line), qPrintable(lines.at(2)));
        QCOMPARE(lines.at(3), R"(Antworte nur mit JSON: {"prompts":[{"name":"2–4 Wörter","warum":"1 Satz","prompt":"…"}]})");
        // The prompt is five fixed lines followed directly by the briefing. Joining the first five
        // again and adding the briefing proves that nothing stands between or after them.
        QCOMPARE(DesignPrompts::prompt(config), lines.mid(0, 5).join('\n') + '\n' + FunnelBriefing::briefing(config));
    }

    void askRunsWithoutFolderOrTools()
    {
        qputenv("NUBRIK_FAKE_REPLY", R"({"prompts":[)" + proposal(1).toUtf8() + "]}");
        QCOMPARE(DesignPrompts::ask(withDepth({})), (Items{{"N1", " W1 ", "P1"}}));
        const QStringList args = recordedArguments(argsFile);
        // The empty argument after --tools is the list of tools, so none are allowed, and the
        // double hyphen ends the options before the question itself.
        QCOMPARE(args.mid(args.indexOf("--tools"), 3), (QStringList{"--tools", "", "--"}));
        QVERIFY(recordedFolder(argsFile).contains("nubrik-frage-"));
        qputenv("NUBRIK_FAKE_REPLY", "nichts");
        // A reply without JSON gives nullopt, which differs from the empty list that parse()
        // returns for JSON without usable proposals.
        QCOMPARE(DesignPrompts::ask(withDepth({})), std::nullopt);
    }

    void parseKeepsThreeCompleteProposals_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Items>("expected");
        // The limit of three counts complete proposals only. The second has no name and is
        // skipped, so 1, 3 and 4 are kept and 5 falls off the end.
        QTest::newRow("second without name") << R"({"prompts":[)" + proposal(1) + R"(,{"warum":"x","prompt":"P2"},)" + proposal(3)
                                                    + "," + proposal(4) + "," + proposal(5) + "]}"
                                             << Items{{"N1", " W1 ", "P1"}, {"N3", " W3 ", "P3"}, {"N4", " W4 ", "P4"}};
        // A name and a non-blank prompt are required. The reason is optional, and one that is not
        // a string, here the number 1, becomes empty.
        QTest::newRow("blank prompt, no why") << R"({"prompts":[{"name":"A","prompt":" "},{"name":"B","warum":1,"prompt":"P"}]})"
                                              << Items{{"B", "", "P"}};
        QTest::newRow("no prompts") << R"({"ideen":[]})" << Items{};
        QTest::newRow("not objects") << R"({"prompts":["P1"]})" << Items{};
    }
    void parseKeepsThreeCompleteProposals()
    {
        QFETCH(QString, reply);
        QFETCH(Items, expected);
        QCOMPARE(DesignPrompts::parse(QJsonDocument::fromJson(reply.toUtf8()).object()), expected);
    }
};

NUBRIK_TEST(DesignPromptsTests);
#include "DesignPromptsTests.moc"
