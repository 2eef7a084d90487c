#include "TestEnv.h"
#include "TestRegistry.h"
#include "platform/PopupPlacement.h"
#include "platform/SchemeHandler.h"

#include <QDir>
#include <QTest>

Q_DECLARE_METATYPE(SchemeHandler::Result)

namespace {
const QString kType = QStringLiteral("x-scheme-handler/nubrik2");
const QString kQuery = QStringLiteral("query default ") + kType;
const QString kSet = QStringLiteral("default nubrik.desktop ") + kType;
}

// Claiming a link scheme through the fake xdg-mime in tests/fixtures/bin.
class SchemeHandlerTests : public QObject {
    Q_OBJECT

    QByteArray path;

private slots:
    void initTestCase() { path = qgetenv("PATH"); }

    void init()
    {
        TestEnv::freshHome();
        qputenv("PATH", path);
        TestEnv::useFakeTools();
        qputenv("NUBRIK_XDG_MIME_LOG", (TestEnv::home() + "/xdg-mime.log").toUtf8());
    }

    void cleanup()
    {
        qunsetenv("NUBRIK_XDG_MIME_DEFAULT");
        qunsetenv("NUBRIK_XDG_MIME_LOG");
        qputenv("PATH", path);
    }

    void claimsOnlyWhatIsNotAlreadyTheDefault_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<SchemeHandler::Result>("result");
        QTest::addColumn<QString>("calls");
        QTest::newRow("no handler yet") << "" << SchemeHandler::Result::claimed << kQuery + "\n" + kSet + "\n";
        QTest::newRow("another handler") << "andere.desktop" << SchemeHandler::Result::claimed << kQuery + "\n" + kSet + "\n";
        QTest::newRow("already ours") << "nubrik.desktop" << SchemeHandler::Result::already << kQuery + "\n";
    }

    void claimsOnlyWhatIsNotAlreadyTheDefault()
    {
        QFETCH(QString, current);
        qputenv("NUBRIK_XDG_MIME_DEFAULT", current.toUtf8());
        QTEST(SchemeHandler::claim(QStringLiteral("nubrik.desktop"), kType), "result");
        QTEST(TestEnv::readText(TestEnv::home() + "/xdg-mime.log"), "calls");
    }

    void withoutXdgMimeNothingHappens()
    {
        QDir().mkpath(TestEnv::home() + "/leer");
        qputenv("PATH", (TestEnv::home() + "/leer").toUtf8());
        QCOMPARE(SchemeHandler::claim(QStringLiteral("nubrik.desktop"), kType), SchemeHandler::Result::noTool);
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
        QTest::newRow("kept inside the right edge") << QRect(1900, 0, 24, 24) << panel << QPoint(1920 - 340, 24);
        QTest::newRow("above an icon in the bottom bar") << QRect(1800, 1050, 24, 30) << panel << QPoint(1580, 550);
        QTest::newRow("at the cursor near the bottom left") << QRect(-5, 1000, 1, 1) << panel << QPoint(0, 500);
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
