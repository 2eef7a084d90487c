/*
 * Checks the JSON form of tasks and projects, the matching of short task ids, the guess of a
 * project's kind and the lists behind each trust level. Qt Test calls a method ending in _data
 * first, then runs the method of the same name once per row. The decoding rows start from the one
 * valid object in taskJson() and alter a single key, so a failing row names the key at fault.
 * Round trips compare the record read back with the one written, which leans on the records' own
 * equality.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>

namespace {
// The optional keys comments, result and agent are left out on purpose: the tests below check that
// their absence survives, or add them to see what is accepted.
QJsonObject taskJson()
{
    return QJsonObject{{"id", "3F2A9C1E-1111-4222-8333-444455556666"},
                       {"projectID", "0A2A9C1E-1111-4222-8333-444455556666"},
                       {"title", "Titel"},
                       {"details", ""},
                       {"stage", "review"},
                       {"useWorktree", false},
                       {"feedback", QJsonArray{"mehr Kontrast"}},
                       {"created", "2026-03-01T09:15:00Z"},
                       {"updated", "2026-03-01T09:16:00Z"}};
}

// Only a NubrikError counts as a refusal. An exception of another type passes through and fails
// the test instead of looking like a clean rejection.
bool decodes(const QJsonObject& json)
{
    try {
        PipelineTask::fromJson(json);
        return true;
    } catch (const NubrikError&) {
        return false;
    }
}
}

class RecordsTests : public QObject {
    Q_OBJECT
private slots:
    void taskDecoding_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("ok");
        // QJsonValue() is null, not undefined, so this row gets past the removal branch and,
        // having an empty key, leaves the object as it is.
        QTest::newRow("as written") << "" << QJsonValue() << true;
        QTest::newRow("stage with capital R") << "stage" << QJsonValue("Review") << false;
        // Undefined tells the test to remove the key. Null could not say this, because the row
        // "optional null" needs it as a real value.
        QTest::newRow("no feedback") << "feedback" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("no useWorktree") << "useWorktree" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("fractional seconds") << "created" << QJsonValue("2026-03-01T09:15:00.250Z") << false;
        QTest::newRow("lower-case uuid") << "id" << QJsonValue("3f2a9c1e-1111-4222-8333-444455556666") << true;
        QTest::newRow("optional null") << "result" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("unknown agent") << "agent" << QJsonValue("gemini") << false;
        // One bad comment makes the whole task fail to decode; it is not skipped.
        QTest::newRow("comment with bad stage") << "comments"
                                                << QJsonValue(QJsonArray{QJsonObject{{"date", "2026-03-01T09:15:00Z"}, {"stage", "x"}, {"text", "t"}}})
                                                << false;
        QTest::newRow("unknown key") << "surprise" << QJsonValue(1) << true;
    }
    void taskDecoding()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, ok);
        QJsonObject json = taskJson();
        if (value.isUndefined())
            json.remove(key);
        else if (!key.isEmpty())
            json.insert(key, value);
        QCOMPARE(decodes(json), ok);
    }

    // Absence has to survive both directions: a missing list stays nullopt and is not written as
    // an empty array.
    void taskRoundTripDropsUnknownKeysAndKeepsAbsence()
    {
        QJsonObject json = taskJson();
        json.insert("surprise", 1);
        const PipelineTask task = PipelineTask::fromJson(json);
        QCOMPARE(task.comments, std::nullopt);
        const QJsonObject written = task.toJson();
        QVERIFY(!written.contains("surprise"));
        QVERIFY(!written.contains("comments"));
        QVERIFY(!written.contains("result"));
        // QUuid keeps no letter case and prints lower case, so toJson() has to put the upper case
        // back.
        QCOMPARE(written.value("id").toString(), QStringLiteral("3F2A9C1E-1111-4222-8333-444455556666"));
        QCOMPARE(PipelineTask::fromJson(written), task);

        // Equality takes in the time stamps: moving updated from 09:16:00 to 09:16:01 is enough to
        // make two tasks differ.
        PipelineTask later = task;
        later.updated = later.updated.addSecs(1);
        QVERIFY(!(later == task));
    }

    void shortIdsMatchPrefixes_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("matches");
        QTest::newRow("short") << "3f2a9c1e" << true;
        QTest::newRow("upper prefix") << "3F2A" << true;
        QTest::newRow("full lower") << "3f2a9c1e-1111-4222-8333-444455556666" << true;
        QTest::newRow("other") << "3f2b" << false;
        // Every id starts with an empty prefix, so without a special case this input would match
        // all tasks.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "  " << false;
    }
    void shortIdsMatchPrefixes()
    {
        QFETCH(QString, given);
        QFETCH(bool, matches);
        const PipelineTask task = PipelineTask::fromJson(taskJson());
        QCOMPARE(task.shortId(), QStringLiteral("3f2a9c1e"));
        QCOMPARE(task.matchesId(given), matches);
    }

    void projectOptionalsAndArchive()
    {
        const QJsonObject json{{"id", "0A2A9C1E-1111-4222-8333-444455556666"}, {"name", "Shop"}, {"path", "/p/shop"},
                               {"goal", "Kaffee"}, {"created", "2026-03-01T09:15:00Z"}};
        Project project = Project::fromJson(json);
        QVERIFY(!project.isArchived());
        // The object has no trust key, so this is the level that applies when none is stored.
        QCOMPARE(project.effectiveTrust(), TrustLevel::normal);
        project.archived = true;
        QCOMPARE(project.toJson().value("archived"), QJsonValue(true));
        // A reset optional drops the key; it does not write false.
        project.archived.reset();
        QVERIFY(!project.toJson().contains("archived"));
        // The raw string holds real backslashes: the writer has to turn /p/shop into \/p\/shop.
        QVERIFY(JsonWriter::pretty(project.toJson()).contains(R"("\/p\/shop")"));
        QCOMPARE(Project::fromJson(project.toJson()), project);

        QJsonObject badKind = json;
        // Raw values are matched by exact case, so "Website" is refused although "website" is a
        // kind.
        badKind.insert("kind", "Website");
        QVERIFY_THROWS_EXCEPTION(NubrikError, Project::fromJson(badKind));
    }

    // The rows with both files and a goal fix the order of precedence: FUNNEL.md beats the goal, a
    // funnel word in the goal beats Package.swift, and Package.swift beats "Landingpage". Among
    // files, index.html beats package.json. The goal rows also pin matches inside longer words,
    // such as "shop" in "Workshop".
    void kindGuess_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty") << QStringList{} << "" << "other";
        QTest::newRow("Meine App") << QStringList{} << "Meine App" << "other";
        QTest::newRow("App für Termine") << QStringList{} << "App für Termine" << "software";
        QTest::newRow("Webapp") << QStringList{} << "Eine Webapp bauen" << "software";
        QTest::newRow("whatsapp") << QStringList{} << "whatsapp Bot" << "software";
        QTest::newRow("Onlineshop") << QStringList{} << "Onlineshop für Kaffee" << "website";
        QTest::newRow("Workshop") << QStringList{} << "Workshop-Anmeldung" << "website";
        QTest::newRow("index before package") << QStringList{"index.html", "package.json"} << "" << "website";
        QTest::newRow("node only") << QStringList{"package.json"} << "" << "software";
        QTest::newRow("swift beats landingpage") << QStringList{"Package.swift"} << "Landingpage für Kurs" << "software";
        QTest::newRow("funnel word first") << QStringList{"Package.swift"} << "Funnel für Kurs" << "funnel";
        QTest::newRow("upper-case goal") << QStringList{} << "FUNNEL für Coaches" << "funnel";
        QTest::newRow("FUNNEL.md beats goal") << QStringList{"FUNNEL.md"} << "App für Termine" << "funnel";
    }
    void kindGuess()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, goal);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        for (const auto& name : files) {
            // Opening for writing creates an empty file, so the expected kinds come from file
            // names alone. The file closes at the end of each pass, before guess() looks at the
            // folder.
            QFile file(dir.path() + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(rawValue(ProjectKinds::guess(dir.path(), goal)), kind);
    }

    void trustLists()
    {
        // The sizes are pinned, so adding or removing an entry in these lists means changing the
        // number here too.
        QCOMPARE(TrustLevels::allowedTools(TrustLevel::normal).size(), 47);
        QVERIFY(TrustLevels::allowedTools(TrustLevel::normal).contains("Bash(xdg-open:*)"));
        QVERIFY(TrustLevels::allowedTools(TrustLevel::careful).isEmpty());
        QCOMPARE(TrustLevels::allowedTools(TrustLevel::free), (QStringList{"Bash(nubrik2:*)", "Bash(nubrik:*)"}));
        QCOMPARE(TrustLevels::claudeMode(TrustLevel::free), QStringLiteral("bypassPermissions"));
        QCOMPARE(ProjectKinds::rules(ProjectKind::funnel).size(), 7);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the .moc file must be included after it or the
// build lacks its meta-object code.
NUBRIK_TEST(RecordsTests);
#include "RecordsTests.moc"
