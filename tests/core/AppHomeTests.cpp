/*
 * Checks the app's support folder, the token file inside it and how strictly stored defaults are
 * parsed. The tests first bring folder or file into a given state, then call AppHome or Defaults
 * and compare the result with the bytes and mode bits on disk. Asking for the token creates folder
 * and file if needed and closes both to other users. Each row starts in a fresh home, so no token
 * or folder is left over from the one before.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "core/Defaults.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QtConcurrent>
#include <sys/stat.h>
#include <unistd.h>

class AppHomeTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void newTokenIsMadeAndPrivate()
    {
        const QString token = AppHome::token();
        QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(token).hasMatch());
        QFile file(AppHome::tokenPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), token.toUtf8());
        QCOMPARE(TestEnv::mode(file.fileName()), 0600);
        QCOMPARE(TestEnv::mode(AppHome::supportDir()), 0700);
    }

    // An older version or the user may have left the folder open; it is closed at every start.
    void supportDirBecomesUserOnly_data()
    {
        QTest::addColumn<int>("before");
        // A negative mode means the folder is not created beforehand.
        QTest::newRow("missing") << -1;
        QTest::newRow("readable by all") << 0755;
        QTest::newRow("writable by all") << 0777;
        QTest::newRow("sticky") << 01700;
    }
    void supportDirBecomesUserOnly()
    {
        QFETCH(int, before);
        if (before >= 0) {
            QVERIFY(QDir().mkpath(AppHome::supportDir()));
            // mkpath is subject to the umask; chmod sets exactly the mode the row asks for.
            QVERIFY(::chmod(QFile::encodeName(AppHome::supportDir()).constData(), mode_t(before)) == 0);
        }
        QCOMPARE(AppHome::ensureSupportDir(), AppHome::supportDir());
        QCOMPARE(TestEnv::mode(AppHome::supportDir()), 0700);
    }

    // Someone else's folder (a mistaken sudo run) is not the user's to change.
    void foreignSupportDirIsLeftAlone()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give the folder to another user");
        QVERIFY(QDir().mkpath(AppHome::supportDir()));
        const QByteArray path = QFile::encodeName(AppHome::supportDir());
        QVERIFY(::chmod(path.constData(), 0755) == 0);
        QVERIFY(::chown(path.constData(), 65534, 65534) == 0);
        AppHome::ensureSupportDir();
        // Root could have changed the mode, so finding 0755 untouched shows that the owner was
        // checked, not that a chmod failed.
        QCOMPARE(TestEnv::mode(AppHome::supportDir()), 0755);
    }

    void existingTokenRules_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("kept");
        // The token is the content without its line feed, 40 characters, while the file keeps all
        // 41 bytes. The 31 characters of the next row are too short and give way to a new token of
        // 64.
        QTest::newRow("40 plus line feed") << QByteArray(40, 'k') + "\n" << true;
        QTest::newRow("31 replaced") << QByteArray(31, 'k') << false;
    }
    void existingTokenRules()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, kept);
        AppHome::ensureSupportDir();
        QFile file(AppHome::tokenPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // Opened to others on purpose: even a token that is kept must have its file closed again.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        const QString token = AppHome::token();
        QCOMPARE(token == QString::fromUtf8(content.trimmed()), kept);
        QCOMPARE(token.size(), kept ? 40 : 64);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kept ? content : token.toUtf8());
        QCOMPARE(TestEnv::mode(file.fileName()), 0600);
    }

    void twoThreadsGetOneToken()
    {
        // No token exists yet, so both threads may try to make one. They must agree on a single
        // value, and the file must hold that same value.
        auto a = QtConcurrent::run([] { return AppHome::token(); });
        auto b = QtConcurrent::run([] { return AppHome::token(); });
        QCOMPARE(a.result(), b.result());
        QFile file(AppHome::tokenPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), a.result().toUtf8());
    }

    void defaultsParseStrictly()
    {
        static const Defaults::Key flag{"someFlag", Defaults::Type::Bool, true};
        static const Defaults::Key count{"someCount", Defaults::Type::Int, 7};
        auto& d = Defaults::shared();
        QCOMPARE(d.boolValue(flag), true);
        d.set(flag, false);
        QCOMPARE(d.boolValue(flag), false);
        // Writes pending values out first, so they cannot later overwrite what the raw settings
        // put into the same file.
        d.flush();
        {
            // The inner block matters: QSettings writes its changes at the latest when destroyed,
            // which has to happen before the reload.
            QSettings raw(d.filePath(), QSettings::IniFormat);
            raw.setValue("someFlag", "yes");
            raw.setValue("someCount", "12abc");
        }
        d.reload();
        // "yes" is no accepted bool and "12abc" no whole number, so both count as not stored and
        // the key's own default applies. False was set before, so reading true proves the
        // fallback.
        QCOMPARE(d.stored(flag), std::nullopt);
        QCOMPARE(d.boolValue(flag), true);
        QCOMPARE(d.intValue(count), 7);
        d.set(count, 42);
        QCOMPARE(d.intValue(count), 42);
    }
};

NUBRIK_TEST(AppHomeTests);
#include "AppHomeTests.moc"
