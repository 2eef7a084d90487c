/*
 * Follows a rule from the user's change request to the saved file and on into the text block for
 * later prompts. The learn helper sets the fake reply, starts the request and settles, after which
 * the rule list, the file and the recorded arguments show what happened. Other tests call propose,
 * accept and setRules directly, without an agent. The last two cover a file that cannot be decoded
 * and one that cannot be read, which are treated differently. The shared Lessons must be reloaded
 * after each change of home or file.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "core/SerialWriter.h"
#include "core/WaitPool.h"
#include "projects/Lessons.h"
#include "records/Project.h"
#include "projects/ProjectStore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

namespace {
const QString kRule = QStringLiteral("Keine Stockfotos verwenden.");
const QString kHeading = QStringLiteral("\n## Vorlieben des Auftraggebers (gelten immer)\n");

Lessons& lessons()
{
    return Lessons::shared();
}

// The path lies under the test home, so a test can check that the agent was started outside the
// project.
Project project(ProjectKind kind = ProjectKind::funnel)
{
    Project made;
    made.name = "Sonne";
    made.path = TestEnv::home() + "/sonne";
    made.kind = kind;
    return made;
}

// Lets every learning call in flight answer on the main thread, and its save land.
void settle()
{
    // Waiting lets the worker finish and post its answer, and processEvents then delivers it. The
    // further rounds cover work that a delivered answer sets off.
    for (int round = 0; round < 3; ++round) {
        WaitPool::shared().waitForDone(60000);
        QCoreApplication::processEvents();
    }
    // Comes last because a save is only queued once the answer has been handled on this thread.
    SerialWriter::shared().flush();
}

QStringList texts(const QList<Lessons::Rule>& rules)
{
    QStringList out;
    for (const Lessons::Rule& rule : rules)
        out.append(rule.text);
    return out;
}

QList<Lessons::Rule> confirmed(const QStringList& texts)
{
    QList<Lessons::Rule> rules;
    for (const QString& text : texts)
        rules.append({QUuid::createUuid(), text, true, "Sonne"});
    return rules;
}
}

class LessonsTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;
    QString argsFile;

    // The default project is built anew at each call, so its path belongs to the current home. The
    // reply has to be in the environment before the request starts.
    void learn(const QString& feedback, const QString& reply, const Project& given = project())
    {
        qputenv("NUBRIK_FAKE_REPLY", reply.toUtf8());
        lessons().learn(feedback, given);
        settle();
    }
    // The home is fresh for each test, so the file exists only if the fake agent ran in this one.
    bool asked() const { return QFile::exists(argsFile); }

private slots:
    void initTestCase() { shell.usePath({shell.folderWith({"claude"})}); }
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::persist = true;
        lessons().reload();
        argsFile = TestEnv::home() + "/args";
        qputenv("NUBRIK_FAKE_ARGS_FILE", argsFile.toUtf8());
    }
    void cleanupTestCase()
    {
        ProjectStore::persist = true;
        qunsetenv("NUBRIK_FAKE_ARGS_FILE");
        qunsetenv("NUBRIK_FAKE_REPLY");
    }

    void learnsOnlyFromUserRequestsOnWebProjects_data()
    {
        QTest::addColumn<QString>("feedback");
        QTest::addColumn<ProjectKind>("kind");
        QTest::addColumn<bool>("persist");
        QTest::addColumn<bool>("asks");
        // "Keine" is 5 characters, the blank 1 and "Stockfotos" 10. That is exactly the shortest
        // request that still leads to a question; left(15) falls one short.
        const QString sixteen = "Keine Stockfotos";
        QTest::newRow("16 characters") << sixteen << ProjectKind::funnel << true << true;
        QTest::newRow("15 characters") << sixteen.left(15) << ProjectKind::website << true << false;
        // Each emoji takes two QChars, so size() would give 30 and pass. Expecting no question
        // proves that whole characters are counted.
        QTest::newRow("15 characters of two code units each") << QString("👍").repeated(15) << ProjectKind::funnel << true << false;
        QTest::newRow("critic") << "Unabhängige Kritik: Klarheit 8, Texte 6." << ProjectKind::funnel << true << false;
        QTest::newRow("visitors") << "Testbesucher (simuliert, kein Ersatz für echte Kunden): 1 von 3"
                                  << ProjectKind::funnel << true << false;
        // The leading blank keeps the text from starting with the critic's words, so the prefix is
        // compared before trimming, while the prompt carries the trimmed text.
        QTest::newRow("critic quoted after a blank") << " Unabhängige Kritik ist mir zu streng" << ProjectKind::funnel << true
                                                     << true;
        QTest::newRow("software project") << "Bitte nirgends Stockfotos verwenden." << ProjectKind::software << true << false;
        QTest::newRow("persistence off") << "Bitte nirgends Stockfotos verwenden." << ProjectKind::funnel << false << false;
    }
    void learnsOnlyFromUserRequestsOnWebProjects()
    {
        QFETCH(QString, feedback);
        QFETCH(ProjectKind, kind);
        QFETCH(bool, persist);
        QFETCH(bool, asks);
        ProjectStore::persist = persist;
        learn(feedback, R"({"regel":"Keine Stockfotos verwenden."})", project(kind));
        QCOMPARE(asked(), asks);
        // Memory and file have to agree with the recorded call: a refused request leaves no rule
        // and no file behind.
        QCOMPARE(texts(lessons().rules()), asks ? QStringList{kRule} : QStringList());
        QCOMPARE(QFile::exists(Lessons::fileURL()), asks);
        if (!asks)
            return;
        // No tools, outside the project, the request after the instructions, trimmed.
        const QStringList args = recordedArguments(argsFile);
        QCOMPARE(args.mid(args.indexOf("--tools"), 3), (QStringList{"--tools", "", "--"}));
        QVERIFY(args.join('\n').endsWith("Antworte nur mit JSON: {\"regel\":\"\"}\n\n" + feedback.trimmed()));
        QVERIFY(!recordedFolder(argsFile).startsWith(project().path));
    }

    void proposalIsSavedCompact()
    {
        // Makes sure that saving is what creates the folder, so the mode checked at the end is the
        // one the save gave it.
        QVERIFY(!QFile::exists(AppHome::supportDir()));
        // The object is found behind other words, and the blanks around the rule are removed.
        learn("Bitte nirgends Stockfotos verwenden.", "Gern: {\"regel\": \"  Keine Stockfotos verwenden.  \"}");
        const QByteArray bytes = TestEnv::readBytes(Lessons::fileURL());
        // Looks at the raw bytes because QJsonObject sorts its keys when parsed; only the text
        // itself shows the order and the compact form.
        QVERIFY2(bytes.startsWith("[{\"from\":\"Sonne\",\"id\":\"") && !bytes.contains('\n'), bytes.constData());
        const QJsonArray rules = QJsonDocument::fromJson(bytes).array();
        QCOMPARE(rules.size(), 1);
        const QJsonObject rule = rules.first().toObject();
        QCOMPARE(rule.keys(), (QStringList{"from", "id", "on", "text"}));
        // Upper case without braces, unlike the default of QUuid::toString, which gives lower case
        // in braces.
        QVERIFY(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(rule["id"].toString()).hasMatch());
        QCOMPARE(rule["on"], false);
        QCOMPARE(rule["text"], kRule);
        QCOMPARE(TestEnv::mode(AppHome::supportDir()), 0700);
    }

    void replyWithoutARuleAddsNothing_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("empty") << R"({"regel":""})";
        QTest::newRow("blanks") << R"({"regel":"  \n "})";
        // A number is not turned into the text "5"; only a string counts as a rule.
        QTest::newRow("number") << R"({"regel":5})";
        QTest::newRow("no rule") << R"({"antwort":"Keine Stockfotos verwenden."})";
        QTest::newRow("no JSON") << "Keine Stockfotos verwenden.";
    }
    void replyWithoutARuleAddsNothing()
    {
        QFETCH(QString, reply);
        learn("Bitte nirgends Stockfotos verwenden.", reply);
        // Proves that the agent did run, so the empty list comes from the reply and not from a
        // request that was filtered out.
        QVERIFY(asked());
        QVERIFY(lessons().rules().isEmpty());
        QVERIFY(!QFile::exists(Lessons::fileURL()));
    }

    void longRuleIsCut()
    {
        const QString rule = QString("ä").repeated(250);
        learn("Bitte nirgends Stockfotos verwenden.", QString(R"({"regel":"%1"})").arg(rule));
        // 250 characters become the first 200 plus a blank and an ellipsis, 202 in all.
        QCOMPARE(texts(lessons().rules()), QStringList{rule.left(200) + " …"});
    }

    void proposeComparesWholeTextsIgnoringCase()
    {
        lessons().propose(kRule, "Sonne");
        // Differs only in case, so it counts as a duplicate and the first wording stays.
        lessons().propose(kRule.toUpper(), "Mond");
        QCOMPARE(texts(lessons().rules()), QStringList{kRule});
        // One trailing blank is enough to make a new rule: propose compares and stores the text as
        // given, and the trimming belongs to the way through learn.
        lessons().propose(kRule + " ", "Mond");
        QCOMPARE(texts(lessons().rules()), (QStringList{kRule, kRule + " "}));
        QCOMPARE(lessons().rules().last().from, "Mond");
        QCOMPARE(QJsonDocument::fromJson(TestEnv::readBytes(Lessons::fileURL())).array().size(), 2);
    }

    void blockCarriesTheNewestConfirmedRules()
    {
        QCOMPARE(lessons().block(project()), "");
        lessons().propose(kRule, "Sonne");
        // A proposal alone leaves the block just as it was without any rule; it takes accept to
        // change that.
        QCOMPARE(lessons().block(project()), "");
        lessons().accept(lessons().rules().first());
        QCOMPARE(lessons().block(project()), kHeading + "- Keine Stockfotos verwenden.\n");
        QCOMPARE(lessons().block(project(ProjectKind::software)), "");

        QStringList many;
        for (int i = 1; i <= 25; ++i)
            many.append(QString("Regel %1").arg(i));
        QList<Lessons::Rule> rules = confirmed(many);
        // Sits between "Regel 10" and "Regel 11" and must not use up one of the 20 places. If the
        // last 20 of all 26 entries were taken before filtering, only 19 confirmed rules would
        // remain and "Regel 6" would be lost.
        rules.insert(10, {QUuid::createUuid(), "Nur vorgeschlagen", false, "Sonne"});
        lessons().setRules(rules);
        QStringList lines;
        // mid(5) drops "Regel 1" to "Regel 5"; the 20 newest follow with the oldest of them first.
        for (const QString& text : many.mid(5))
            lines.append("- " + text);
        QCOMPARE(lessons().block(project(ProjectKind::website)), kHeading + lines.join('\n') + "\n");
    }

    void undecodableFileIsSetAside()
    {
        // Valid JSON, but the entry lacks the "from" key that saved rules carry, and that makes
        // the whole file undecodable.
        const QByteArray broken = R"([{"id":"6F9619FF-8B86-D011-B42D-00CF4FC964FF","text":"Alt","on":true}])";
        TestEnv::writeFile(Lessons::fileURL(), broken);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        lessons().reload();
        QVERIFY(lessons().rules().isEmpty());
        const QStringList copies = QDir(AppHome::supportDir()).entryList({"lernen.unlesbar-*.json"});
        QCOMPARE(copies.size(), 1);
        // For a name like lernen.unlesbar-1700000000.json the first section gives
        // "1700000000.json" and the second cuts it at the dot. The seconds must lie between the
        // time before the reload and now.
        const qint64 seconds = copies.first().section('-', 1).section('.', 0, 0).toLongLong();
        QVERIFY(seconds >= before && seconds <= QDateTime::currentSecsSinceEpoch());
        QCOMPARE(TestEnv::readBytes(AppHome::supportDir() + "/" + copies.first()), broken);

        // With the old content kept in the copy, saving works again and the new file holds just
        // this rule.
        lessons().propose(kRule, "Sonne");
        const QJsonArray saved = QJsonDocument::fromJson(TestEnv::readBytes(Lessons::fileURL())).array();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first()["text"], kRule);
    }

    void unreadableFileIsNeverWrittenOver_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder in its place") << true;
        QTest::newRow("dangling link") << false;
    }
    void unreadableFileIsNeverWrittenOver()
    {
        QFETCH(bool, folder);
        QVERIFY(QDir().mkpath(AppHome::supportDir()));
        const QString target = AppHome::supportDir() + "/anderswo.json";
        // Both cases make the path unreadable without any content to copy: a folder stands where
        // the file belongs, or a link points to a target that does not exist. The support folder
        // has to exist first, or the link could not be created.
        QVERIFY(folder ? QDir().mkpath(Lessons::fileURL()) : QFile::link(target, Lessons::fileURL()));
        lessons().reload();
        lessons().propose(kRule, "Sonne");
        // The rule lives on in memory only.
        QCOMPARE(texts(lessons().rules()), QStringList{kRule});
        // Gives a wrongly queued write the time to land, so the checks below would catch it.
        SerialWriter::shared().flush();
        QCOMPARE(QFileInfo(Lessons::fileURL()).isDir(), folder);
        // Writing through the dangling link would have created its target.
        QVERIFY(!QFile::exists(target));
    }
};

NUBRIK_TEST(LessonsTests);
#include "LessonsTests.moc"
