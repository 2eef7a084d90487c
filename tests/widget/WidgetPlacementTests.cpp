/*
 * Tests where the widget is placed on the available screens, and how position and size survive in
 * Defaults. Placement is a pure function of saved point, size and screen areas; the stored values
 * are read back after a reload, so they must have reached the file.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "widget/WidgetPlacement.h"

#include <QTest>

// Where the widget stands and how large it is, and how both are kept.
class WidgetPlacementTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void place_data()
    {
        QTest::addColumn<QVariant>("saved"); // a QPoint, or nothing
        QTest::addColumn<QPoint>("expected");
        // Two screens side by side; the primary one's free area leaves a 32 px panel on top.
        QTest::newRow("never moved: the top right corner, 24 px in") << QVariant() << QPoint(1920 - 24 - 364, 32 + 24);
        QTest::newRow("inside") << QVariant(QPoint(100, 200)) << QPoint(100, 200);
        QTest::newRow("on the second screen") << QVariant(QPoint(2500, 300)) << QPoint(2500, 300);
        // The widget is 170 px high and would reach 1170, so it moves up until its bottom edge
        // meets 1080, at y 910.
        QTest::newRow("half over the bottom edge") << QVariant(QPoint(100, 1000)) << QPoint(100, 1080 - 170);
        QTest::newRow("under the panel") << QVariant(QPoint(50, 0)) << QPoint(50, 32);
        // From x 1800 it covers 120 px of the primary screen and 244 px of the second. The larger
        // share wins, and x moves to that screen's left edge at 1920.
        QTest::newRow("mostly on the second screen") << QVariant(QPoint(1800, 100)) << QPoint(1920, 100);
        // Without overlap with a screen the saved point is dropped and the default corner used, x
        // 1532 and y 56.
        QTest::newRow("where no screen is any more") << QVariant(QPoint(-3000, 50)) << QPoint(1920 - 24 - 364, 32 + 24);
    }
    void place()
    {
        QFETCH(QVariant, saved);
        QFETCH(QPoint, expected);
        const QRect primary(0, 32, 1920, 1048);
        const QList<QRect> screens{primary, QRect(1920, 0, 2560, 1440)};
        const auto savedPoint = saved.isValid() ? std::optional(saved.toPoint()) : std::nullopt;
        QCOMPARE(WidgetPlacement::place(savedPoint, QSize(364, 170), screens, primary), expected);
    }

    void positionIsKept_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("nothing yet") << QString() << QVariant();
        QTest::newRow("garbage") << "oben rechts" << QVariant();
        QTest::newRow("three numbers") << "1,2,3" << QVariant();
    }
    void positionIsKept()
    {
        QFETCH(QString, stored);
        QFETCH(QVariant, read);
        // A null QString means that nothing is stored, unlike an empty text.
        if (!stored.isNull())
            Defaults::shared().set(WidgetPlacement::kPosition, stored);
        QCOMPARE(WidgetPlacement::savedPosition().has_value(), read.isValid());
        // Negative coordinates occur with a screen left of the primary one, so the minus sign must
        // survive. Saving also replaces unreadable text.
        WidgetPlacement::savePosition(QPoint(-1800, 40));
        Defaults::shared().reload(); // as the next start reads the file
        QCOMPARE(WidgetPlacement::savedPosition(), std::optional(QPoint(-1800, 40)));
    }

    void sizeIsKept()
    {
        QCOMPARE(WidgetPlacement::savedSize(), WidgetSize::medium);
        // An unknown name falls back to medium, like a missing one.
        Defaults::shared().set(WidgetPlacement::kSize, QStringLiteral("riesig"));
        QCOMPARE(WidgetPlacement::savedSize(), WidgetSize::medium);
        WidgetPlacement::saveSize(WidgetSize::large);
        Defaults::shared().reload();
        QCOMPARE(WidgetPlacement::savedSize(), WidgetSize::large);
        QCOMPARE(Defaults::shared().stringValue(WidgetPlacement::kSize), QStringLiteral("large"));
    }
};

NUBRIK_TEST(WidgetPlacementTests);
#include "WidgetPlacementTests.moc"
