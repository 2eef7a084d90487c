/*
 * Exercises merging, checking and removing Nubrik's entries in Codex's hooks.json, mostly with
 * real files below a fresh test home. The helpers build a user's JSON and the entries expected
 * beside it; a typical test writes a file, runs install, uninstall or refresh, then reads the file
 * back and compares. Environment variables, the login path and the replace-V1 flag are shared by
 * the whole process, so init() sets them anew before each test. Some tests skip the file and call
 * stripped() or merged() on objects in memory.
 */
#include "CodexTestTools.h"
#include "core/WaitPool.h"
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/NubrikError.h"
#include "agents/CodexInstaller.h"
#include "agents/Installer.h"

#include <QJsonArray>
#include <QThreadPool>

using namespace CodexTestTools;

namespace {
// Tests compare whole entries, so a wrong timeout or an additional key fails them just as a wrong
// command does.
QJsonObject entry(const QString& command, int timeout)
{
    return {{"type", "command"}, {"command", command}, {"timeout", timeout}};
}

QJsonObject group(const QJsonArray& entries)
{
    return {{"hooks", entries}};
}

// A user's file: own keys and groups, one of them also holding an entry of an earlier install.
QJsonObject userFile()
{
    const QJsonObject guard{{"matcher", "Bash"}, {"hooks", QJsonArray{entry("/usr/local/bin/guard", 9)}}};
    // The second command is unquoted and so differs from appCommand(), yet it must still be
    // recognized as Nubrik's. It shares a group with a user's entry, so only the entry may go, not
    // the group.
    const QJsonObject mixed = group({entry("notify-send fertig", 5),
                                     entry(TestEnv::home() + "/.nubrik2/nubrik-hook.sh --agent codex", 5)});
    return {{"owner", "user"},
            {"hooks", QJsonObject{{"PreToolUse", QJsonArray{guard}},
                                  {"Stop", QJsonArray{mixed}},
                                  {"Notification", QJsonArray{group({entry("beep", 1)})}}}}};
}

// What uninstall has to leave of userFile(): everything but the earlier entry. toObject() returns
// a copy, so the changed hooks must be assigned back to the file.
QJsonObject userFileWithoutApp()
{
    QJsonObject file = userFile();
    QJsonObject hooks = file["hooks"].toObject();
    hooks["Stop"] = QJsonArray{group({entry("notify-send fertig", 5)})};
    file["hooks"] = hooks;
    return file;
}

void writeHooks(const QJsonObject& file)
{
    writeFile(CodexInstaller::hooksPath(), QJsonDocument(file).toJson());
}

// Spelled out without Installer::codexHookCommand(), so a change in that method's quoting shows as
// a failed comparison. It holds only for a home without an apostrophe;
// hookPathWithQuoteStaysOneWord() covers the other case.
QString appCommand()
{
    return "'" + TestEnv::home() + "/.nubrik2/nubrik-hook.sh' --agent codex";
}

// PermissionRequest gets 600 and SessionEnd 2; every other event gets 5, for example "Stop".
int expectedTimeout(const QString& event)
{
    return event == "PermissionRequest" ? 600 : event == "SessionEnd" ? 2 : 5;
}
}

class CodexInstallerTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;

private slots:
    void init()
    {
        TestEnv::freshHome();
        // A CODEX_HOME from the developer's shell, or left by homeFollowsCodexHome(), would move
        // the hooks file out of the test home.
        qunsetenv("CODEX_HOME");
        // versionOneEntriesGoOnlyWhileReplacing() leaves this flag on, so it must be reset here.
        Installer::setReplaceV1(false);
        // With no Codex to be found, installing still writes the hooks but has nothing to ask for
        // trust. launchRefresh() puts a fake Codex on the path instead.
        useLoginPath(missingFolder());
    }

    void homeFollowsCodexHome()
    {
        QCOMPARE(CodexInstaller::home(), TestEnv::home() + "/.codex");
        // A variable that is set but empty counts like an unset one; otherwise the path would lose
        // its base folder.
        qputenv("CODEX_HOME", "");
        QCOMPARE(CodexInstaller::home(), TestEnv::home() + "/.codex");
        // Only paths are computed here, so the folder need not exist and nothing is written to it.
        qputenv("CODEX_HOME", "/srv/codex");
        QCOMPARE(CodexInstaller::hooksPath(), QString("/srv/codex/hooks.json"));
        QCOMPARE(CodexInstaller::backupPath(), QString("/srv/codex/hooks.json.nubrik2-sicherung"));
    }

    void installMergesBesideTheUsersEntries()
    {
        writeHooks(userFile());
        const QByteArray original = readFile(CodexInstaller::hooksPath());

        // A missing Codex is reported in the result and not thrown: nothing trusted, a message for
        // the user, and the hooks file written all the same.
        const auto result = CodexInstaller::installHooks(Installer::codexHookCommand());
        QCOMPARE(result, (CodexInstaller::TrustResult{0, 0, QString("Codex ist nicht installiert.")}));

        const QByteArray written = readFile(CodexInstaller::hooksPath());
        QVERIFY(written.contains(TestEnv::home().toUtf8() + "/.nubrik2/nubrik-hook.sh"));  // slashes plain
        const QJsonObject file = QJsonDocument::fromJson(written).object();
        QCOMPARE(file["owner"].toString(), QString("user"));
        const QJsonObject hooks = file["hooks"].toObject();
        QCOMPARE(hooks.size(), 12);  // eleven events and the user's "Notification"
        QCOMPARE(hooks["Notification"], userFile()["hooks"].toObject()["Notification"]);
        // Nubrik's group has to come after the user's groups in each event, and without a
        // "matcher" key, as the comparison covers the whole group.
        for (const auto& event : CodexInstaller::events) {
            const QString name = event.name;
            const QJsonArray groups = hooks[name].toArray();
            QCOMPARE(groups.last(), QJsonValue(group({entry(appCommand(), expectedTimeout(name))})));
        }
        QCOMPARE(hooks["PreToolUse"].toArray().size(), 2);
        QCOMPARE(hooks["PreToolUse"].toArray().first(), userFile()["hooks"].toObject()["PreToolUse"].toArray().first());
        // The earlier entry left the user's group; the user's entry stayed in it.
        QCOMPARE(hooks["Stop"].toArray().first(), QJsonValue(group({entry("notify-send fertig", 5)})));
        // One user group with two entries became two groups: the user's with one entry left, then
        // Nubrik's new one.
        QCOMPARE(hooks["Stop"].toArray().size(), 2);

        // The backup holds the bytes from before the install, not a reformatted copy.
        QCOMPARE(readFile(CodexInstaller::backupPath()), original);
        QVERIFY(CodexInstaller::isInstalled());
        QVERIFY(CodexInstaller::isCurrent());

        // A second install adds nothing and leaves the first backup.
        CodexInstaller::installHooks(Installer::codexHookCommand());
        // Compared as bytes, so even a change of layout would count. A second backup would replace
        // the user's file with one that already holds Nubrik's entries.
        QCOMPARE(readFile(CodexInstaller::hooksPath()), written);
        QCOMPARE(readFile(CodexInstaller::backupPath()), original);

        CodexInstaller::uninstall();
        // The entry of the earlier install does not come back, and events that held nothing but
        // Nubrik's group vanish entirely.
        QCOMPARE(readObject(CodexInstaller::hooksPath()), userFileWithoutApp());
        QVERIFY(!CodexInstaller::isInstalled());
        QCOMPARE(readFile(CodexInstaller::backupPath()), original);
    }

    void installWithoutFileAndRemoval()
    {
        CodexInstaller::installHooks(Installer::codexHookCommand());
        const QJsonObject hooks = readObject(CodexInstaller::hooksPath())["hooks"].toObject();
        QCOMPARE(hooks.size(), 11);
        // Iterating a QJsonObject yields its values, here the group array of each event.
        for (const QJsonValue groups : hooks)
            QCOMPARE(groups.toArray().size(), 1);
        // Without a file beforehand there is nothing to save, so no backup may appear.
        QVERIFY(!QFileInfo::exists(CodexInstaller::backupPath()));

        CodexInstaller::uninstall();
        // A file left with no content besides the emptied hooks is deleted, not kept as an empty
        // object. The next test shows the counterpart, where another key keeps the file alive.
        QVERIFY(!QFileInfo::exists(CodexInstaller::hooksPath()));
        CodexInstaller::uninstall();  // nothing there: nothing to do
    }

    void removalKeepsOtherTopLevelKeys()
    {
        writeHooks(QJsonObject{{"version", 2}});
        CodexInstaller::installHooks(Installer::codexHookCommand());
        CodexInstaller::uninstall();
        // The file had no "hooks" key at first; the empty object that install and removal leave
        // behind is accepted.
        QCOMPARE(readObject(CodexInstaller::hooksPath()), (QJsonObject{{"version", 2}, {"hooks", QJsonObject{}}}));
    }

    // QJsonDocument would round the number to 12345678901234567168 and sort the keys; the user's
    // group the edits leave keeps its bytes.
    void theUsersFileKeepsItsNumbersAndOrder()
    {
        // The line break, the deep indentation and the 1.50 are deliberate: parsing and writing
        // the group again would lose them. This local hides the helper function group().
        const QByteArray group = R"({"matcher": "",
            "hooks": [{"type": "command", "command": "notify-send fertig", "timeout": 1.50}]})";
        const QByteArray original = R"({"zeta": 12345678901234567890, "hooks": {"Stop": [)" + group + R"(]}, "alpha": []})";
        TestEnv::writeFile(CodexInstaller::hooksPath(), original);
        CodexInstaller::installHooks(Installer::codexHookCommand());
        const QByteArray installed = TestEnv::readBytes(CodexInstaller::hooksPath());
        // The containers around the edit are laid out anew with two spaces per level, while the
        // user's group is copied in byte for byte. The comma after it shows that Nubrik's group
        // follows.
        QVERIFY(installed.startsWith("{\n  \"zeta\" : 12345678901234567890,\n  \"hooks\" : {\n    \"Stop\" : [\n      " + group + ",\n"));
        QVERIFY(installed.contains("\"timeout\": 1.50}"));
        QVERIFY(installed.endsWith("\"alpha\" : []\n}"));
        CodexInstaller::uninstall();
        // Removal does not restore the first layout. It keeps the new one, but the number, the key
        // order and the group's bytes are still the user's.
        QCOMPARE(TestEnv::readBytes(CodexInstaller::hooksPath()),
                 "{\n  \"zeta\" : 12345678901234567890,\n  \"hooks\" : {\n    \"Stop\" : [\n      " + group
                     + "\n    ]\n  },\n  \"alpha\" : []\n}");
    }

    // A list is valid JSON but has no top-level object to merge into, so it is refused too. An
    // existing empty file is also refused, unlike a missing one, which install simply creates.
    void brokenFileIsNeverTouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("not json");
        QTest::newRow("a list") << QByteArray("[]");
        QTest::newRow("empty") << QByteArray();
    }
    void brokenFileIsNeverTouched()
    {
        QFETCH(QByteArray, content);
        writeFile(CodexInstaller::hooksPath(), content);
        const QString message = CodexInstaller::hooksPath() + " ist kein gültiges JSON – nichts geändert.";
        try {
            CodexInstaller::installHooks(Installer::codexHookCommand());
            // Reached only if install did not throw; QFAIL records the failure and leaves the
            // test.
            QFAIL("install went ahead");
        } catch (const NubrikError& error) {
            QCOMPARE(error.domain, QString("NUBRIK"));
            QCOMPARE(error.code, 2);
            QCOMPARE(error.message, message);
        }
        QVERIFY_THROWS_EXCEPTION(NubrikError, CodexInstaller::uninstall());
        QCOMPARE(readFile(CodexInstaller::hooksPath()), content);
        // The content is checked before anything is saved or written, so a refused install leaves
        // no backup either.
        QVERIFY(!QFileInfo::exists(CodexInstaller::backupPath()));
        // The two queries answer no for an unreadable file instead of throwing like install and
        // uninstall.
        QVERIFY(!CodexInstaller::isInstalled());
        QVERIFY(!CodexInstaller::isCurrent());
    }

    void versionOneEntriesGoOnlyWhileReplacing()
    {
        const QString v1 = TestEnv::home() + "/.nubrik/nubrik-hook.sh";
        const QJsonObject file{{"hooks", QJsonObject{{"Stop", QJsonArray{group({entry(v1, 5)})}}}}};
        // With the flag off, an entry below .nubrik is treated like one of the user's and stays.
        QCOMPARE(CodexInstaller::stripped(file), file);
        Installer::setReplaceV1(true);
        // Removing the only entry empties its group, and the empty group and event go with it.
        QCOMPARE(CodexInstaller::stripped(file), (QJsonObject{{"hooks", QJsonObject{}}}));
    }

    void oddEventValues()
    {
        // Three wrong shapes: a text and a number in place of a group array, and an array whose
        // element is no group.
        const QJsonObject file{{"hooks", QJsonObject{{"Stop", "kaputt"}, {"Custom", 3}, {"PreCompact", QJsonArray{"x"}}}}};
        writeHooks(file);
        QVERIFY(!CodexInstaller::isInstalled());
        QCOMPARE(CodexInstaller::stripped(file), file);
        const QJsonObject hooks = CodexInstaller::merged(file, appCommand())["hooks"].toObject();
        // An event Nubrik needs gets a proper array in place of the unusable text. "Custom" is
        // none of its events and keeps its number, and the array in "PreCompact" is kept with its
        // odd element first.
        QCOMPARE(hooks["Stop"], QJsonValue(QJsonArray{group({entry(appCommand(), 5)})}));
        QCOMPARE(hooks["Custom"], QJsonValue(3));
        QCOMPARE(hooks["PreCompact"].toArray().first(), QJsonValue("x"));
    }

    void currentOnlyWithEveryEventsExactCommand()
    {
        CodexInstaller::installHooks(Installer::codexHookCommand());
        QJsonObject file = readObject(CodexInstaller::hooksPath());
        QJsonObject hooks = file["hooks"].toObject();
        hooks.remove("PostCompact");
        file["hooks"] = hooks;
        writeHooks(file);
        // One entry is enough to count as installed, but being current takes all eleven events,
        // and here one is gone.
        QVERIFY(CodexInstaller::isInstalled());
        QVERIFY(!CodexInstaller::isCurrent());

        // The same script without the quoting is an older entry, not a current one.
        writeHooks(CodexInstaller::merged({}, Installer::hookPath() + " --agent codex"));
        QVERIFY(CodexInstaller::isInstalled());
        QVERIFY(!CodexInstaller::isCurrent());
    }

    void hookPathWithQuoteStaysOneWord()
    {
        QString home = TestEnv::home() + "/it's";
        QDir().mkpath(home);
        qputenv("HOME", home.toUtf8());
        // Inside single quotes a shell cannot escape an apostrophe, so the quote is closed, an
        // escaped apostrophe added and the quote reopened: it's becomes 'it'\''s'.
        const QString quoted = QString(home).replace("'", "'\\''");
        QCOMPARE(Installer::codexHookCommand(), "'" + quoted + "/.nubrik2/nubrik-hook.sh' --agent codex");
        CodexInstaller::installHooks(Installer::codexHookCommand());
        QVERIFY(CodexInstaller::isCurrent());
    }

    void launchRefresh()
    {
        const QString log = TestEnv::home() + "/requests";
        qputenv("FAKE_CODEX_LOG", log.toUtf8());
        useLoginPath(folderWithFakeCodex());

        // Without Nubrik's entries Codex is left alone.
        CodexInstaller::updateIfInstalled();
        QVERIFY(!QFileInfo::exists(CodexInstaller::hooksPath()));
        QVERIFY(!QFileInfo::exists(log));

        // An outdated entry is rewritten, with the scripts in place, and trusted at once.
        writeHooks(QJsonObject{{"hooks", QJsonObject{{"Stop", QJsonArray{group({entry(Installer::hookPath(), 5)})}}}}});
        CodexInstaller::updateIfInstalled();
        QVERIFY(CodexInstaller::isCurrent());
        QVERIFY(QFileInfo(Installer::hookPath()).isExecutable());
        // Read without waiting, so the request must have been made before updateIfInstalled()
        // returned.
        QVERIFY(readFile(log).contains("\"method\":\"hooks/list\""));

        // Current entries are only trusted again, in the background.
        QFile::remove(log);
        const QByteArray current = readFile(CodexInstaller::hooksPath());
        CodexInstaller::updateIfInstalled();
        QTRY_VERIFY_WITH_TIMEOUT(readFile(log).contains("\"method\":\"hooks/list\""), 30000);
        // Let the background work end before the file is compared and the variable it depends on
        // is unset.
        WaitPool::shared().waitForDone();
        QCOMPARE(readFile(CodexInstaller::hooksPath()), current);
        qunsetenv("FAKE_CODEX_LOG");
    }
};

NUBRIK_TEST(CodexInstallerTests);
#include "CodexInstallerTests.moc"
