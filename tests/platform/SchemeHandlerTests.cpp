/*
 * Checks the edit of a mimeapps list in two passes: withDefault turns the old bytes into new ones
 * without touching the disk, then claim does the same to a real file, and both must agree byte for
 * byte. The claim tests rely on init having prepared the home before any path is built or list
 * written. The popup tests share nothing with them and compute positions against one fixed screen
 * of 1920 by 1080.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "platform/PopupPlacement.h"
#include "platform/SchemeHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
const QString kType = QStringLiteral("x-scheme-handler/nubrik2");
const QString kEntry = QStringLiteral("nubrik.desktop");

// claim takes the full path of the entry, while the list receives its bare file name, kEntry. The
// path is built at each call, so it follows the home that init has set up.
QString entryPath()
{
    return TestEnv::home() + "/data/applications/nubrik.desktop";
}
}

// Claiming a link scheme in the user's mimeapps.list, keeping the rest of the file.
class SchemeHandlerTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    // An empty "changed" column means that withDefault returns no value, because the list needs no
    // edit.
    void setsOnlyOurDefault_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("changed");
        QTest::newRow("no file yet") << QByteArray() << QByteArray("[Default Applications]\nx-scheme-handler/nubrik2=nubrik.desktop;\n");
        // The list lacks a final newline. One has to be added before the blank line, or the new
        // group header would stick to the last entry.
        QTest::newRow("another group only")
            << QByteArray("[Added Associations]\ntext/html=firefox.desktop;")
            << QByteArray("[Added Associations]\ntext/html=firefox.desktop;\n\n[Default Applications]\n"
                          "x-scheme-handler/nubrik2=nubrik.desktop;\n");
        QTest::newRow("group with other defaults")
            << QByteArray("# meins\n[Default Applications]\ntext/html=firefox.desktop\n\n[Removed Associations]\n")
            << QByteArray("# meins\n[Default Applications]\nx-scheme-handler/nubrik2=nubrik.desktop;\n"
                          "text/html=firefox.desktop\n\n[Removed Associations]\n");
        // Our entry in second place does not count as ours: the whole line is replaced in its
        // position, spaces and other handler included.
        QTest::newRow("another handler")
            << QByteArray("[Default Applications]\nx-scheme-handler/nubrik2 = andere.desktop;nubrik.desktop;\nx=y\n")
            << QByteArray("[Default Applications]\nx-scheme-handler/nubrik2=nubrik.desktop;\nx=y\n");
        QTest::newRow("the type in another group is not the default")
            << QByteArray("[Added Associations]\nx-scheme-handler/nubrik2=andere.desktop;\n[Default Applications]\n")
            << QByteArray("[Added Associations]\nx-scheme-handler/nubrik2=andere.desktop;\n[Default Applications]\n"
                          "x-scheme-handler/nubrik2=nubrik.desktop;\n");
        // The missing semicolon is no reason to rewrite the file.
        QTest::newRow("already ours") << QByteArray("[Default Applications]\nx-scheme-handler/nubrik2=nubrik.desktop\n")
                                      << QByteArray();
    }

    void setsOnlyOurDefault()
    {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, changed);
        const auto result = SchemeHandler::withDefault(list, kType, kEntry);
        QCOMPARE(result.value_or(QByteArray()), changed);
        // For the empty row no file is written, so claim has to create the list itself.
        if (!list.isEmpty())
            TestEnv::writeFile(SchemeHandler::listPath(), list);
        QCOMPARE(SchemeHandler::claim(entryPath(), kType),
                 result ? SchemeHandler::Result::claimed : SchemeHandler::Result::already);
        QCOMPARE(TestEnv::readBytes(SchemeHandler::listPath()), result.value_or(list));
    }

    void aLinkedListIsWrittenThroughItsLink()
    {
        const QString target = TestEnv::home() + "/dotfiles/mimeapps.list";
        TestEnv::writeFile(target, "[Default Applications]\n");
        // Replacing the link by a regular file would leave the target with its old content, so
        // both the link and the target's text are checked afterwards.
        QVERIFY(QFile::link(target, SchemeHandler::listPath()));
        QCOMPARE(SchemeHandler::claim(entryPath(), kType), SchemeHandler::Result::claimed);
        QVERIFY(QFileInfo(SchemeHandler::listPath()).isSymLink());
        QCOMPARE(TestEnv::readText(target), "[Default Applications]\nx-scheme-handler/nubrik2=nubrik.desktop;\n");
    }

    // Something that exists but cannot be read as the list is the user's business.
    void anUnreadableListStaysUntouched()
    {
        // A folder at the list's path cannot be read as a file even by root, whom permission bits
        // would not stop.
        QVERIFY(QDir().mkpath(SchemeHandler::listPath()));
        QCOMPARE(SchemeHandler::claim(entryPath(), kType), SchemeHandler::Result::failed);
        QVERIFY(QFileInfo(SchemeHandler::listPath()).isDir());
    }
};

// Popups beside the tray icon stay on the screen.
class PopupPlacementTests : public QObject {
    Q_OBJECT
private slots:
    void besideTheAnchorAndOnScreen_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("place");
        const QSize panel(340, 500);
        QTest::newRow("below an icon in the top bar") << QRect(100, 0, 24, 24) << panel << QPoint(100, 24);
        // From x = 1900 the panel would reach 2240, so it moves left to 1580 and ends exactly at
        // 1920.
        QTest::newRow("kept inside the right edge") << QRect(1900, 0, 24, 24) << panel << QPoint(1920 - 340, 24);
        // Below the icon the panel would start at 1080, off the screen, so it goes above: 1050 -
        // 500 = 550.
        QTest::newRow("above an icon in the bottom bar") << QRect(1800, 1050, 24, 30) << panel << QPoint(1580, 550);
        QTest::newRow("at the cursor near the bottom left") << QRect(-5, 1000, 1, 1) << panel << QPoint(0, 500);
        // Neither side has room for 1500 pixels. Above would give 1070 - 1500 = -430, which is
        // raised to 0 so that the top stays visible.
        QTest::newRow("taller than the screen") << QRect(10, 1070, 1, 1) << QSize(340, 1500) << QPoint(10, 0);
    }

    void besideTheAnchorAndOnScreen()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QTEST(PopupPlacement::place(anchor, size, QRect(0, 0, 1920, 1080)), "place");
    }
};

NUBRIK_TEST(SchemeHandlerTests);
NUBRIK_TEST(PopupPlacementTests);
#include "SchemeHandlerTests.moc"
