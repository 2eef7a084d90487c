/*
 * Starts the app in a prepared home and calls its executable a second time with an intent,
 * checking exit status, output and the files that result. The app is a separate process, so
 * projects go in through the store file before the start and tasks are read back from that file.
 * Status 0 stands for done, 1 for refused and 2 for a usage error. A last group checks the
 * launcher entry and the quoting of its commands.
 */
#include "IntentRun.h"
#include "RunningApp.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "app/DesktopEntry.h"
#include "core/AppHome.h"
#include "core/UuidText.h"
#include "projects/ProjectStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {
using Answer = IntentRun;

Answer intent(const QStringList& arguments)
{
    return IntentRun::call(arguments);
}

// Reads the file anew on each call; a missing or unparsable file gives an empty array, which lets
// callers poll it.
QJsonArray storedTasks()
{
    return QJsonDocument::fromJson(TestEnv::readBytes(ProjectStore::fileURL())).object()["tasks"].toArray();
}
}

// The intents against the running app, over its single-instance socket.
class IntentCallTests : public QObject {
    Q_OBJECT

    Project shop;
    Project old;

private slots:
    void init()
    {
        TestEnv::freshHome();
        shop.name = QStringLiteral("Shop");
        shop.path = TestEnv::home() + "/shop";
        old.name = QStringLiteral("Alt");
        old.path = TestEnv::home() + "/alt";
        old.archived = true;
        // Written before a test starts its app, with one active and one archived project and no
        // tasks.
        TestEnv::writeFile(ProjectStore::fileURL(), ProjectStore::Snapshot{{shop, old}, {}}.encode());
    }

    void answersWhatWaitsAndFilesIdeas()
    {
        RunningApp app;
        QVERIFY(app.start());
        Answer waiting = intent({"wartet"});
        QCOMPARE(waiting.status, 0);
        QCOMPARE(waiting.out, QStringLiteral("Nichts wartet auf dich."));

        const QByteArray request = R"({"hook_event_name":"PermissionRequest","session_id":"s1","cwd":"/tmp/p",)"
                                   R"("tool_name":"Bash","tool_input":{"command":"ls"}})";
        Call pending(app.port, "/hook", request, AppHome::token());
        // The request is sent without waiting for its arrival, so the intent is called again until
        // the count shows.
        QTRY_COMPARE_WITH_TIMEOUT(intent({"wartet"}).out, QStringLiteral("Eine Sache wartet auf dich."), 10000);

        const QString id = UuidText::upper(shop.id);
        // The blanks around the text are trimmed, leaving 81 characters. That is too long for a
        // title, which becomes 77 characters plus " …", while the details keep all 81.
        const Answer filed = intent({"idee", "--projekt", id, "--text", " " + QString(81, QLatin1Char('a')) + " "});
        QCOMPARE(filed.status, 0);
        QCOMPARE(filed.out, QStringLiteral("Gemerkt bei Shop."));
        // Polled because the caller may have its answer before the store file is written.
        QTRY_COMPARE_WITH_TIMEOUT(storedTasks().size(), 1, 10000);
        const QJsonObject task = storedTasks().first().toObject();
        QCOMPARE(task["title"].toString(), QString(77, QLatin1Char('a')) + " …");
        QCOMPARE(task["details"].toString(), QString(81, QLatin1Char('a')));
        QCOMPARE(task["stage"].toString(), QStringLiteral("backlog"));
        QVERIFY(!task.contains("comments"));

        // A blank text, an unknown project and an archived one: each must exit with 1, explain
        // itself on the error output and leave the single stored task alone.
        for (const QStringList& refused : {QStringList{"idee", "--projekt", id, "--text", "  "},
                                           QStringList{"idee", "--projekt", UuidText::upper(QUuid::createUuid()), "--text", "x"},
                                           QStringList{"idee", "--projekt", UuidText::upper(old.id), "--text", "x"}}) {
            const Answer answer = intent(refused);
            QCOMPARE(answer.status, 1);
            QVERIFY(!answer.err.isEmpty());
        }
        QCOMPARE(storedTasks().size(), 1);

        const Answer list = intent({"projekte"});
        QCOMPARE(list.status, 0);
        // The archived project is missing from the list; the active one is its id, a tab and its
        // name.
        QCOMPARE(list.out, id + "\tShop");
    }

    void aUsageErrorNeedsNoApp()
    {
        // No app is started in this slot, so the call has to notice the unknown name by itself.
        const Answer answer = intent({"irgendwas"});
        QCOMPARE(answer.status, 2);
        QVERIFY(answer.err.startsWith(QStringLiteral("Aufruf: nubrik --intent")));
    }

    void theLauncherEntryPointsAtTheRunningExecutable()
    {
        RunningApp app;
        QVERIFY(app.start());
        // Written in the background once the app listens.
        QTRY_VERIFY(QFile::exists(DesktopEntry::userFile()));
        const QString entry = TestEnv::readText(DesktopEntry::userFile());
        // The same path that the app was built to, so the entry must name this executable for
        // links as well as for the intent action.
        const QString exec = DesktopEntry::execValue(QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik"));
        QVERIFY(entry.contains("Exec=" + exec + " %u\n"));
        QVERIFY(entry.contains("Exec=" + exec + " --intent wartet\n"));
        QVERIFY(entry.contains("Name=Was wartet?"));
    }

    // In the last row $, ` and " each end up behind two backslashes and the single backslash
    // becomes four. The % is doubled because a lone one would begin a field code such as %u.
    void execValuesAreQuoted_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/nubrik/bin/nubrik" << "\"/opt/nubrik/bin/nubrik\"";
        QTest::newRow("blank") << "/home/a b/nubrik" << "\"/home/a b/nubrik\"";
        // Escaped once inside the quotes, then every backslash doubled by the file format.
        QTest::newRow("specials") << "/x/$a`b\"c\\d%e" << "\"/x/\\\\$a\\\\`b\\\\\"c\\\\\\\\d%%e\"";
    }

    void execValuesAreQuoted()
    {
        QFETCH(QString, path);
        QTEST(DesktopEntry::execValue(path), "exec");
    }
};

NUBRIK_TEST(IntentCallTests);
#include "IntentCallTests.moc"
