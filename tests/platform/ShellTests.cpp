/*
 * Runs real commands and compares the text that comes back, first from the blocking run, then from
 * runAsync, whose callback needs a running event loop. The quoting tests close the circle by
 * passing the quoted word through run again. Each test builds its own state, so their order does
 * not matter.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "platform/Shell.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class ShellTests : public QObject {
    Q_OBJECT
private slots:
    void runGivesStandardOutputOnly_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("output");
        QTest::newRow("echo") << "echo hi" << "hi\n";
        QTest::newRow("error output dropped") << "echo oops >&2" << "";
        QTest::newRow("exit status invisible") << "printf part; exit 3" << "part";
        // With an inherited terminal cat would wait for input; the null device ends it at once.
        QTest::newRow("input is the null device") << "cat; echo done" << "done\n";
        // The octal escapes are the bytes FF FE, which no UTF-8 text contains. The result is empty
        // text, not replacement characters.
        QTest::newRow("invalid UTF-8") << "printf '\\377\\376'" << "";
        QTest::newRow("umlauts") << "printf 'Grüße'" << "Grüße";
    }
    void runGivesStandardOutputOnly()
    {
        QFETCH(QString, command);
        QFETCH(QString, output);
        QCOMPARE(Shell::run(command, QDir::tempPath()), output);
    }

    void runsInTheGivenFolder()
    {
        QTemporaryDir folder;
        // The temporary folder may be reached through a link, and pwd -P prints the resolved path,
        // hence the canonical one here.
        QCOMPARE(Shell::run("pwd -P", folder.path()).trimmed(), QDir(folder.path()).canonicalPath());
    }

    void missingFolderGivesEmptyText()
    {
        QCOMPARE(Shell::run("echo hi", TestEnv::home() + "/gibt-es-nicht"), QString());
    }

    void runAsyncDeliversOnTheContextThread()
    {
        QObject context;
        QString output;
        Qt::HANDLE thread = nullptr;
        Shell::runAsync("echo async", QDir::tempPath(), &context, [&](const QString& text) {
            output = text;
            thread = QThread::currentThreadId();
        });
        QTRY_COMPARE_WITH_TIMEOUT(output, QString("async\n"), 20000);
        QCOMPARE(thread, QThread::currentThreadId());
    }

    void runAsyncDropsResultForGoneContext()
    {
        bool called = false;
        {
            QObject context;
            Shell::runAsync("sleep 0.2; echo late", QDir::tempPath(), &context,
                            [&](const QString&) { called = true; });
        }
        // The context is gone while the command still sleeps. Waiting past its end with events
        // running gives a wrong callback the chance to show itself.
        QTest::qWait(1000);
        QVERIFY(!called);
    }

    void quote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        // Single quotes allow no escape inside, so the word is closed, an escaped apostrophe added
        // and the word reopened.
        QTest::newRow("apostrophe") << "it's" << R"('it'\''s')";
        QTest::newRow("two apostrophes") << "a'b'c" << R"('a'\''b'\''c')";
        QTest::newRow("empty") << "" << "''";
        QTest::newRow("shell syntax") << "$(rm -rf x); `y` \"z\" \\" << "'$(rm -rf x); `y` \"z\" \\'";
    }
    void quote()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(Shell::quote(text), quoted);
        // The shell reads the word back as exactly the text.
        QCOMPARE(Shell::run("printf %s " + quoted, QDir::tempPath()), text);
    }
};

NUBRIK_TEST(ShellTests);
#include "ShellTests.moc"
