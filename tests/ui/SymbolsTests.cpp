#include "TestRegistry.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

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
