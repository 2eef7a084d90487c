#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

namespace {
// Pixels at least half covered: what the eye sees of a symbol at its size.
int solidPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) >= 128;
    return count;
}

// Solid pixels a symbol shows at 16 px at the least: the three dots of "ellipsis" have about 12.
constexpr int kVisible = 6;

// Every symbol name the sources write as u"…"_symbol, with the first file naming it.
QMap<QString, QString> namesInUse()
{
    static const QRegularExpression marked(QStringLiteral("u\"([^\"]+)\"_symbol"));
    const QString root = QDir::cleanPath(TestEnv::fixture(QStringLiteral("../../src")));
    QMap<QString, QString> names;
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        for (const QRegularExpressionMatch& match : marked.globalMatch(TestEnv::readText(file)))
            names.insert(match.captured(1), QDir(root).relativeFilePath(file));
    }
    return names;
}
}

class SymbolsTests : public QObject {
    Q_OBJECT

private slots:
    // Symbols the screens draw at small sizes must show, not vanish into specks.
    void drawnVisiblyAtTheirSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("atLeast");
        QTest::newRow("optional gap in the meter") << "circle.dotted" << 12 << 10;
        QTest::newRow("optional gap in the summary") << "circle.dotted" << 13 << 10;
        QTest::newRow("build button") << "hammer" << 14 << 20;
    }
    void drawnVisiblyAtTheirSize()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(int, atLeast);
        QVERIFY(Symbols::file(name));
        const QImage image = Symbols::image(name, size, Brand::muted);
        QVERIFY(!image.isNull());
        const int solid = solidPixels(image);
        QVERIFY2(solid >= atLeast, qPrintable(QString::number(solid)));
    }

    // Buttons and rows whose symbol once drew nothing.
    void drawnWhereTheyWereMissing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("hand-over button") << u"arrow.left.arrow.right"_symbol;
        QTest::newRow("transcript button") << u"doc.text"_symbol;
        QTest::newRow("tool event row") << u"wrench.and.screwdriver"_symbol;
        QTest::newRow("other event row") << u"circle.dashed"_symbol;
        QTest::newRow("template Plan zuerst") << u"list.bullet.clipboard"_symbol;
        QTest::newRow("template Tests & Fixes") << u"testtube.2"_symbol;
        QTest::newRow("scan overview button") << u"doc.richtext"_symbol;
        QTest::newRow("terminal button") << u"terminal"_symbol;
        QTest::newRow("notification event row") << u"bell"_symbol;
        QTest::newRow("countdown badge") << u"timer"_symbol;
    }
    void drawnWhereTheyWereMissing()
    {
        QFETCH(QString, name);
        QVERIFY2(solidPixels(Symbols::image(name, 16, Brand::text)) >= kVisible, qPrintable(name));
    }

    // Every name the code uses resolves to a drawn icon, not an empty slot.
    void everyNameInUseDraws()
    {
        const QMap<QString, QString> names = namesInUse();
        QVERIFY(names.contains(u"mic.fill"_symbol));
        for (auto name = names.cbegin(); name != names.cend(); ++name) {
            const QString where = name.key() + QStringLiteral(" in ") + name.value();
            QVERIFY2(Symbols::file(name.key()), qPrintable(where));
            QVERIFY2(solidPixels(Symbols::image(name.key(), 16, Brand::text)) >= kVisible, qPrintable(where));
        }
    }

    // The dotted circle stays dots: clearly less ink than the closed circle of the same size.
    void dottedIsNotAClosedCircle()
    {
        const int dotted = solidPixels(Symbols::image("circle.dotted", 14, Brand::muted, 2));
        const int closed = solidPixels(Symbols::image("circle", 14, Brand::muted, 2));
        QVERIFY2(dotted < closed, qPrintable(QString("%1 / %2").arg(dotted).arg(closed)));
    }
};

NUBRIK_TEST(SymbolsTests);
#include "SymbolsTests.moc"
