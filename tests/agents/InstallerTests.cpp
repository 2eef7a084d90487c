/*
 * Installs and removes the app's entries in the user's settings file and checks that what the user
 * wrote there survives. The helpers before the class build the JSON that is expected or put in
 * place. A settings test writes a file, calls install() or uninstall(), then compares the parsed
 * object, the raw bytes or both, all found through Installer's own path functions. Later tests
 * cover the scripts, the command link and shell quoting. A test with a _data() twin runs once per
 * row of that table, and init() gives each run a fresh home, so no run depends on another's files.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "core/JsonWriter.h"
#include "core/NubrikError.h"
#include "platform/Resources.h"
#include "agents/Installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {
QJsonObject settings()
{
    // Bytes that do not parse give a null document and so an empty object, not a failure. A test
    // that must tell broken settings from empty ones has to compare the raw bytes.
    return QJsonDocument::fromJson(TestEnv::readBytes(Installer::settingsPath())).object();
}

QJsonObject appGroup(int timeout)
{
    // The single quotes are part of the command, because a shell will split it: for a script at
    // /h/x.sh the string is '/h/x.sh' with its quotes. Groups are compared whole, so an added key
    // such as a matcher would fail the test.
    return QJsonObject{{"hooks", QJsonArray{QJsonObject{
                                     {"type", "command"},
                                     {"command", "'" + Installer::hookPath() + "'"},
                                     {"timeout", timeout},
                                 }}}};
}

QJsonObject appStatusLine()
{
    return QJsonObject{{"type", "command"}, {"command", "'" + Installer::statusPath() + "'"}, {"padding", 0}};
}

QJsonObject hook(const QString& command)
{
    // No timeout here, unlike in appGroup(), so these entries never compare equal to the ones a
    // current install writes.
    return QJsonObject{{"type", "command"}, {"command", command}};
}

// A user's settings: own keys, own hooks beside hooks of an earlier install of Nubrik.
QJsonObject userSettings(const QString& home)
{
    // The same path as hookPath() gives, but without quotes. Install must therefore recognise an
    // old entry although its text differs from the one it writes today.
    const QString oldApp = home + "/.nubrik2/nubrik-hook.sh";
    // PreToolUse holds the three mixtures that matter: a group with only a user's hook, a group
    // shared by both, and a group with only the app's hook. Stop belongs to the app alone.
    // TeammateIdle belongs to the user alone, and the app does not register for it.
    return QJsonObject{
        {"model", "opus"},
        {"permissions", QJsonObject{{"allow", QJsonArray{"Bash(git status)"}}}},
        {"hooks",
         QJsonObject{
             {"PreToolUse",
              QJsonArray{
                  QJsonObject{{"matcher", "Bash"}, {"hooks", QJsonArray{hook("/usr/local/bin/guard")}}},
                  QJsonObject{{"hooks", QJsonArray{hook("~/bin/log-tool"), hook(oldApp)}}},
                  QJsonObject{{"matcher", "Edit"}, {"hooks", QJsonArray{hook(oldApp)}}},
              }},
             {"Stop", QJsonArray{QJsonObject{{"hooks", QJsonArray{hook(oldApp)}}}}},
             {"TeammateIdle", QJsonArray{QJsonObject{{"hooks", QJsonArray{hook("/opt/notify")}}}}},
         }},
        {"statusLine", QJsonObject{{"type", "command"}, {"command", home + "/.nubrik2/nubrik-statusline.sh"}}},
    };
}

QByteArray pretty(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted, so the expected text is sorted too, and a byte comparison
    // with it also checks the order on disk.
    return JsonWriter::write(object, {true, false});
}
}

class InstallerTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestEnv::freshHome();
        // versionOneEntriesGoOnlyWhenAsked() turns this on and leaves it on, so it is reset here
        // before the next test.
        Installer::setReplaceV1(false);
    }

    void installOnMissingSettingsWritesOnlyNubriksEntries()
    {
        Installer::install();
        // There was no earlier file, so there is nothing to back up.
        QVERIFY(!QFileInfo::exists(Installer::backupPath()));
        const QJsonObject written = settings();
        QCOMPARE(written.keys(), (QStringList{"hooks", "statusLine"}));
        const QJsonObject hooks = written["hooks"].toObject();
        // The loop below only shows that each listed event has its group; the count is what rules
        // out extra keys.
        QCOMPARE(hooks.size(), 12);
        for (const auto& event : Installer::events) {
            // A permission request gets the long limit of 600, the other events get 5. The
            // QByteArray makes == compare characters, where two plain C strings would compare
            // addresses.
            const int timeout = QByteArray(event.name) == "PermissionRequest" ? 600 : 5;
            QCOMPARE(hooks[event.name].toArray(), QJsonArray{appGroup(timeout)});
        }
        QCOMPARE(written["statusLine"].toObject(), appStatusLine());
        // Pretty-printed, keys sorted, slashes plain.
        QCOMPARE(TestEnv::readBytes(Installer::settingsPath()), pretty(written));
        // Parsing hides this difference, since an escaped and a plain slash read as the same
        // character. Only the bytes can show it.
        QVERIFY(!TestEnv::readBytes(Installer::settingsPath()).contains("\\/"));
    }

    void installKeepsTheUsersEntries()
    {
        const QJsonObject original = userSettings(AppHome::home());
        // QJsonDocument's own layout, kept as bytes because the backup must be an exact copy and
        // not merely equal JSON.
        const QByteArray originalBytes = QJsonDocument(original).toJson();
        TestEnv::writeFile(Installer::settingsPath(), originalBytes);
        // Owner-only rights are set on purpose, so that the mode check after the install can tell
        // whether the edit carries the file's mode over.
        QFile::setPermissions(Installer::settingsPath(), QFile::ReadOwner | QFile::WriteOwner);
        Installer::install();

        const QJsonObject written = settings();
        QCOMPARE(written["model"], original["model"]);
        QCOMPARE(written["permissions"], original["permissions"]);
        const QJsonObject hooks = written["hooks"].toObject();
        // Three groups go in. The first stays, the second loses only the app's old hook, and the
        // third is left empty and so disappears together with its matcher. The app's new group
        // comes last, which makes three again.
        const QJsonArray preToolUse{
            QJsonObject{{"matcher", "Bash"}, {"hooks", QJsonArray{hook("/usr/local/bin/guard")}}},
            QJsonObject{{"hooks", QJsonArray{hook("~/bin/log-tool")}}},
            appGroup(5),
        };
        QCOMPARE(hooks["PreToolUse"].toArray(), preToolUse);
        // Stop held only the old entry, so exactly one group means it was replaced and not
        // doubled.
        QCOMPARE(hooks["Stop"].toArray(), QJsonArray{appGroup(5)});
        QCOMPARE(hooks["TeammateIdle"], original["hooks"].toObject()["TeammateIdle"]);
        // The 12 events of the app plus the user's TeammateIdle.
        QCOMPARE(hooks.size(), 13);
        // The status line of the earlier install counts as the app's own and is replaced;
        // theUsersOwnStatusLineStays() covers the opposite case.
        QCOMPARE(written["statusLine"].toObject(), appStatusLine());
        QCOMPARE(TestEnv::readBytes(Installer::backupPath()), originalBytes);
        QCOMPARE(TestEnv::mode(Installer::settingsPath()), 0600);

        // A second install changes nothing, and the backup keeps the first version.
        const QByteArray once = TestEnv::readBytes(Installer::settingsPath());
        Installer::install();
        QCOMPARE(TestEnv::readBytes(Installer::settingsPath()), once);
        QCOMPARE(TestEnv::readBytes(Installer::backupPath()), originalBytes);

        // Removal leaves exactly the user's own entries.
        Installer::uninstall();
        QJsonObject expected = original;
        // An event left without groups loses its key instead of keeping an empty array. That is
        // why Stop is missing here, along with the events that install() had added.
        QJsonObject userHooks{
            {"PreToolUse", QJsonArray{preToolUse[0], preToolUse[1]}},
            {"TeammateIdle", original["hooks"].toObject()["TeammateIdle"]},
        };
        expected["hooks"] = userHooks;
        // The original status line was the app's too, so removal drops it and does not bring it
        // back from the backup.
        expected.remove("statusLine");
        QCOMPARE(settings(), expected);
        QCOMPARE(TestEnv::readBytes(Installer::backupPath()), originalBytes);
    }

    // QJsonDocument would round the number to 12345678901234567168 and sort the keys; the user's
    // group and object the edits leave keep their bytes.
    void theUsersFileKeepsItsNumbersAndOrder()
    {
        // The line break and the odd indentation inside the group are deliberate: any new layout
        // of it would change these bytes.
        const QByteArray group = R"({"matcher": "",
            "hooks": [{"type": "command", "command": "/u/bin/fertig", "timeout": 10}]})";
        // Parsing and writing again would turn 1.50 into 1.5 and put "a" before "b".
        const QByteArray alpha = R"({"b": 1.50, "a": -0})";
        const QByteArray original = R"({"zeta": 12345678901234567890, "hooks": {"Stop": [)" + group + R"(]}, "alpha": )" + alpha + "}";
        TestEnv::writeFile(Installer::settingsPath(), original);
        Installer::install();
        const QByteArray installed = TestEnv::readBytes(Installer::settingsPath());
        // The containers on the way to an edit, here the root, "hooks" and "Stop", are laid out
        // anew, while the values inside them are copied. The comma after the group shows that the
        // app's group was added behind the user's.
        QVERIFY(installed.startsWith("{\n  \"zeta\" : 12345678901234567890,\n  \"hooks\" : {\n    \"Stop\" : [\n      " + group + ",\n"));
        QVERIFY(installed.contains("\"alpha\" : " + alpha + ",\n  \"statusLine\""));
        Installer::uninstall();
        // Removal takes out the entries but does not restore the old layout: the three containers
        // keep their new line breaks, and the copied values are still the original bytes.
        QCOMPARE(TestEnv::readBytes(Installer::settingsPath()),
                 "{\n  \"zeta\" : 12345678901234567890,\n  \"hooks\" : {\n    \"Stop\" : [\n      " + group
                     + "\n    ]\n  },\n  \"alpha\" : " + alpha + "\n}");
    }

    // Hostile files Qt reads: the byte-order mark stays and the values the edit leaves keep their
    // bytes, a list nested as deep as the exact reader goes included (laid out anew it grew from
    // 1 KB to half a megabyte); one the exact reader cannot take whole is left as it was, and the
    // step says which.
    void hostileSettingsAreEditedExactlyOrLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("untouched"); // how the edited file starts; empty: not editable
        // The closing brace is left off so that each row can add members. A trip through
        // QJsonObject could not bring this text back, since it holds one value per key and would
        // lose one "d", and it would not keep the escapes as written.
        const QByteArray kept = R"({"zeta": 12345678901234567890, "s": "\ud800", "p": "\u00e9\/", "d": 1, "d": 2)";
        // Only the space between the members differs from the text above; each key and value is
        // the same sequence of bytes.
        const QByteArray keptLaidOut = "{\n  \"zeta\" : 12345678901234567890,\n  \"s\" : \"\\ud800\",\n"
                                       "  \"p\" : \"\\u00e9\\/\",\n  \"d\" : 1,\n  \"d\" : 2";
        const QByteArray mark = "\xEF\xBB\xBF";
        const QByteArray deep = QByteArray(510, '[') + QByteArray(510, ']');
        QTest::newRow("byte-order mark") << mark + kept + "}" << mark + keptLaidOut;
        // The list sits inside the root object, so the reader meets 511 levels in this row and 601
        // in the next.
        QTest::newRow("untouched list 510 deep") << kept + R"(, "tief": )" + deep + "}" << keptLaidOut + ",\n  \"tief\" : " + deep;
        QTest::newRow("nested 600 deep") << kept + R"(, "tief": )" + QByteArray(600, '[') + QByteArray(600, ']') + "}" << QByteArray();
    }
    void hostileSettingsAreEditedExactlyOrLeftAlone()
    {
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, untouched);
        TestEnv::writeFile(Installer::settingsPath(), original);
        if (untouched.isEmpty()) {
            // Stays empty when install() does not throw, so a wrongly accepted file fails the
            // comparison below as well.
            QString error;
            try {
                Installer::install();
            } catch (const NubrikError& failure) {
                error = failure.message;
            }
            QCOMPARE(error, "~/.claude/settings.json ließ sich nicht sicher ändern: NUBRIK kann die Datei nicht genau so "
                            "zurückschreiben, wie sie ist (etwa zu tief verschachtelt oder mit ungültigen Zeichen) – nichts geändert.");
            QCOMPARE(TestEnv::readBytes(Installer::settingsPath()), original);
            return;
        }
        Installer::install();
        const QByteArray installed = TestEnv::readBytes(Installer::settingsPath());
        // The expected text ends right after the last member, so this also checks that "hooks" is
        // added behind all the user's keys and not sorted in among them.
        QVERIFY(installed.startsWith(untouched + ",\n  \"hooks\" : {"));
        // Only the app's entries come in, about 2 KB.
        QCOMPARE_LT(installed.size(), original.size() + 4096);
        Installer::uninstall();
        // Both added keys go together with the commas before them, so the last user member is
        // followed directly by the closing brace.
        QCOMPARE(TestEnv::readBytes(Installer::settingsPath()), untouched + "\n}");
    }

    void theUsersOwnStatusLineStays()
    {
        // Same shape as the app's status line but with a command that is not the app's script. The
        // command is what decides whose it is.
        const QJsonObject own{{"type", "command"}, {"command", "~/bin/my-status"}};
        TestEnv::writeFile(Installer::settingsPath(), QJsonDocument(QJsonObject{{"statusLine", own}}).toJson());
        Installer::install();
        QCOMPARE(settings()["statusLine"].toObject(), own);
        Installer::uninstall();
        // The hooks did go in beside the status line, so this also shows that removal leaves no
        // empty "hooks" object behind.
        QCOMPARE(settings(), (QJsonObject{{"statusLine", own}}));
    }

    // Only a status line of the user's own keeps Nubrik's reports away, and only then is it said.
    void ownStatusLineNote_data()
    {
        QTest::addColumn<QByteArray>("before"); // empty: no settings file
        QTest::addColumn<bool>("said");
        QTest::newRow("no settings") << QByteArray() << false;
        QTest::newRow("no status line") << QByteArray(R"({"model":"opus"})") << false;
        QTest::newRow("the user's own") << QByteArray(R"({"statusLine":{"type":"command","command":"~/bin/my-status"}})")
                                        << true;
    }
    void ownStatusLineNote()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, said);
        // A missing file and an empty one are different cases: install() creates the first but
        // refuses the second as invalid JSON.
        if (!before.isEmpty())
            TestEnv::writeFile(Installer::settingsPath(), before);
        Installer::install();
        // Asked after the install, when the first two rows have a status line as well, namely the
        // app's. The note must tell the two apart and not just look for the key.
        const auto note = Installer::ownStatusLineNote();
        QCOMPARE(note.has_value(), said);
        if (said)
            QVERIFY(note->contains("Limits, Kontext und Kosten"));
    }

    void noNoteFromSettingsThatCannotBeParsed()
    {
        TestEnv::writeFile(Installer::settingsPath(), "{ kaputt");
        // Where install() throws on such a file, this query simply has nothing to say.
        QCOMPARE(Installer::ownStatusLineNote(), std::nullopt);
    }

    void versionOneEntriesGoOnlyWhenAsked()
    {
        // The folder is .nubrik here and .nubrik2 for the current install; that difference decides
        // whether an entry is removed by default.
        const QString v1 = AppHome::home() + "/.nubrik/nubrik-hook.sh";
        const QJsonObject old{{"hooks", QJsonObject{{"Stop", QJsonArray{QJsonObject{{"hooks", QJsonArray{hook(v1)}}}}}}}};
        QCOMPARE(Installer::stripped(old), old);
        Installer::setReplaceV1(true);
        // The removal works its way up: the group loses its only hook, Stop its only group and
        // "hooks" its only event, so nothing at all is left.
        QCOMPARE(Installer::stripped(old), QJsonObject());
    }

    void unreadableSettingsAreLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QString invalid = "~/.claude/settings.json ist kein gültiges JSON – nichts geändert.";
        QTest::newRow("not JSON") << QByteArray("{\"hooks\": ") << invalid;
        QTest::newRow("empty") << QByteArray() << invalid;
        QTest::newRow("array") << QByteArray("[]") << invalid;
        // The word "folder" is a marker for the test body, not file content. The empty message
        // means that only the start of the error text is compared.
        QTest::newRow("a folder") << QByteArray("folder") << QString();
    }
    void unreadableSettingsAreLeftAlone()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const bool folder = content == "folder";
        if (folder)
            QDir().mkpath(Installer::settingsPath());
        else
            TestEnv::writeFile(Installer::settingsPath(), content);

        // Both operations must refuse the same file, and the second one runs on what the first
        // left behind.
        for (const auto operation : {&Installer::install, &Installer::uninstall}) {
            try {
                operation();
                // QFAIL leaves the test function, so a call that returns normally cannot slip
                // through to the checks below.
                QFAIL("a settings file that cannot be read must not be changed");
            } catch (const NubrikError& error) {
                if (!message.isEmpty()) {
                    QCOMPARE(error.domain, QString("NUBRIK"));
                    QCOMPARE(error.code, 1);
                    QCOMPARE(error.message, message);
                } else {
                    QVERIFY(error.message.startsWith("~/.claude/settings.json konnte nicht gelesen werden"));
                }
            }
            QCOMPARE(QFileInfo(Installer::settingsPath()).isDir(), folder);
            if (!folder)
                QCOMPARE(TestEnv::readBytes(Installer::settingsPath()), content);
            // No backup either, so the settings have to be read and accepted before anything is
            // written.
            QVERIFY(!QFileInfo::exists(Installer::backupPath()));
        }
        // The two queries answer no for such a file instead of throwing.
        QVERIFY(!Installer::isInstalled());
        QVERIFY(!Installer::isCurrent());
    }

    void removalOnMissingSettingsWritesAnEmptyObject()
    {
        Installer::uninstall();
        // A missing file counts as an empty object. The result is exactly these two bytes, without
        // a line break.
        QCOMPARE(TestEnv::readBytes(Installer::settingsPath()), QByteArray("{}"));
    }

    void launchRefreshRepairsAnIncompleteInstall()
    {
        // Without an earlier install, the refresh creates the token but must not touch the
        // settings or add the hook script.
        Installer::updateIfInstalled();
        QVERIFY(QFileInfo::exists(AppHome::tokenPath()));
        QVERIFY(!QFileInfo::exists(Installer::settingsPath()));
        QVERIFY(!QFileInfo::exists(Installer::hookPath()));

        Installer::install();
        QVERIFY(Installer::isInstalled());
        QVERIFY(Installer::isCurrent());
        QJsonObject edited = settings();
        QJsonObject hooks = edited["hooks"].toObject();
        // One lost event and one lost script are enough to make the install out of date, yet the
        // remaining entries still mark it as installed. The refresh relies on that difference to
        // know that there is something to repair.
        hooks.remove("PreCompact");
        edited["hooks"] = hooks;
        TestEnv::writeFile(Installer::settingsPath(), QJsonDocument(edited).toJson());
        QFile::remove(Installer::hookPath());
        QVERIFY(Installer::isInstalled());
        QVERIFY(!Installer::isCurrent());

        Installer::updateIfInstalled();
        QVERIFY(Installer::isCurrent());
        QCOMPARE(settings()["hooks"].toObject()["PreCompact"].toArray(), QJsonArray{appGroup(5)});
        // The script is compared with the bundled resource, so an existing file with stale content
        // would not pass.
        QCOMPARE(TestEnv::readBytes(Installer::hookPath()), TestEnv::readBytes(Resources::path("nubrik-hook.sh")));
    }

    void scriptsAreInstalledExecutableBesideThePrivateToken()
    {
        // A link where a script belongs is replaced, not written through.
        const QString elsewhere = AppHome::home() + "/elsewhere.sh";
        TestEnv::writeFile(elsewhere, "keep me");
        // The folder has to exist before a link can be made inside it.
        AppHome::ensureSupportDir();
        QFile::link(elsewhere, Installer::hookPath());

        Installer::installScripts();
        for (const QString& path : {Installer::hookPath(), Installer::statusPath(), Installer::commandPath()}) {
            QVERIFY2(!QFileInfo(path).isSymLink(), qPrintable(path));
            QCOMPARE(TestEnv::mode(path), 0755);
            // A script is installed under the name of its resource, so the file name is enough to
            // find the original.
            QCOMPARE(TestEnv::readBytes(path), TestEnv::readBytes(Resources::path(QFileInfo(path).fileName())));
        }
        QCOMPARE(TestEnv::readBytes(elsewhere), QByteArray("keep me"));
        QCOMPARE(TestEnv::mode(AppHome::tokenPath()), 0600);
        // The exact list, hidden names included, also shows that no temporary file stays behind.
        // entryList() sorts by name, so the order is fixed.
        QCOMPARE(QDir(AppHome::supportDir()).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot),
                 (QStringList{"nubrik", "nubrik-env.sh", "nubrik-hook.sh", "nubrik-statusline.sh", "token"}));
        QCOMPARE(QFileInfo(Installer::commandLinkPath()).symLinkTarget(), Installer::commandPath());
    }

    void commandLinkRules_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("link elsewhere") << "link" << true;
        // Its own case because an existence check follows links and reports nothing here, although
        // the name is taken and a new link could not be made over it.
        QTest::newRow("dangling link") << "dangling" << true;
        QTest::newRow("regular file") << "file" << false;
    }
    void commandLinkRules()
    {
        QFETCH(QString, existing);
        QFETCH(bool, replaced);
        const QString link = Installer::commandLinkPath();
        QDir().mkpath(QFileInfo(link).path());
        const QString other = AppHome::home() + "/other-tool";
        // If the link were followed and written through, this file would change; the last check of
        // the test looks for that.
        TestEnv::writeFile(other, "other");
        if (existing == "link")
            QFile::link(other, link);
        else if (existing == "dangling")
            QFile::link(AppHome::home() + "/gone", link);
        else if (existing == "file")
            TestEnv::writeFile(link, "the user's own");

        Installer::installScripts();
        if (replaced) {
            QCOMPARE(QFileInfo(link).symLinkTarget(), Installer::commandPath());
        } else {
            QVERIFY(!QFileInfo(link).isSymLink());
            QCOMPARE(TestEnv::readBytes(link), QByteArray("the user's own"));
        }
        QCOMPARE(TestEnv::readBytes(other), QByteArray("other"));
    }

    // Home folders with a blank or a quote still give one shell word per script.
    void commandsAreSingleShellWords()
    {
        const QString home = AppHome::home() + "/it's my home";
        QDir().mkpath(home);
        const QByteArray oldHome = qgetenv("HOME");
        // HOME is changed only while the two strings are built and restored before the first
        // check, since a failed check leaves the function at once and later tests would get the
        // wrong home.
        qputenv("HOME", home.toUtf8());
        const QString hookPath = Installer::hookPath();
        const QString command = Installer::codexHookCommand();
        qputenv("HOME", oldHome);

        // A quote cannot be escaped inside single quotes. So the string is closed, an escaped
        // quote is added and the string is opened again: it's becomes it'\''s.
        QCOMPARE(command, "'" + AppHome::home() + "/it'\\''s my home/.nubrik2/nubrik-hook.sh' --agent codex");
        QProcess shell;
        // printf repeats its format for each argument, so each shell word gets a line of its own.
        // Three words give three lines; a badly quoted blank in the path would give more.
        shell.start("/bin/sh", {"-c", "printf '%s\\n' " + command});
        QVERIFY(shell.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), hookPath + "\n--agent\ncodex\n");
    }
};

NUBRIK_TEST(InstallerTests);
#include "InstallerTests.moc"
