/*
 * Checks how a row-wrapping layout measures and places its children, how a chain of page chips is
 * coloured and joined by arrows, and which font stands in for a family that is not installed. The
 * geometry is tested first as plain arithmetic and then through the real layout with widgets of
 * known size, so the same numbers, such as height 44 at width 210, turn up in both. The font rows
 * share one set of installed families, which the test body sets and the last slot empties.
 */
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "funnel/wizard/FlowChainModel.h"
#include "ui/FlowGeometry.h"
#include "funnel/wizard/PreviewFont.h"
#include "funnel/wizard/views/FlowChain.h"
#include "ui/views/FlowLayout.h"

#include <QFontDatabase>
#include <QLabel>
#include <QTest>

using Sizes = QList<QSizeF>;
// Registers the type with Qt's meta-type system, which the columns of a QTest table go through.
Q_DECLARE_METATYPE(std::optional<qreal>)

namespace {
// The title in lower case becomes the first field and the title itself the second: "Danke" gives
// "danke" and "Danke".
QList<FunnelConfig::Page> pages(const QStringList& titles)
{
    QList<FunnelConfig::Page> out;
    for (const QString& title : titles)
        out << FunnelConfig::Page{title.toLower(), title, {}, {}};
    return out;
}

// A widget whose size hint is fixed.
class Block : public QWidget {
public:
    explicit Block(QSize size) : hint(size) {}
    QSize sizeHint() const override { return hint; }

private:
    QSize hint;
};
}

// QTest runs a slot ending in _data first to fill the table, then the slot of the same name once
// per row.
class FlowTests : public QObject {
    Q_OBJECT
private slots:
    void size_data()
    {
        QTest::addColumn<Sizes>("children");
        QTest::addColumn<std::optional<qreal>>("width");
        QTest::addColumn<QSizeF>("size");
        const Sizes three{{100, 20}, {100, 30}, {150, 10}};
        // 100 + 4 + 100 = 204 fits into 210; another 4 + 150 makes 358, so the third child starts
        // a new row. A row is as high as its tallest child: 30 + 4 + 10 = 44.
        QTest::newRow("two rows, spacing 4") << three << std::optional<qreal>(210) << QSizeF(210, 44);
        QTest::newRow("open width is 300") << three << std::optional<qreal>() << QSizeF(300, 44);
        // A child that does not fit still gets a row of its own: 20 + 30 + 10 and two gaps of 4
        // make 68.
        QTest::newRow("width 0: a row each") << three << std::optional<qreal>(0) << QSizeF(0, 68);
        QTest::newRow("wide: one row") << three << std::optional<qreal>(5000) << QSizeF(5000, 30);
        QTest::newRow("no children") << Sizes() << std::optional<qreal>() << QSizeF(300, 0);
        // The width asked for is reported back, even where a child of 400 sticks out of it.
        QTest::newRow("wider than the width") << Sizes{{400, 12}} << std::optional<qreal>(100) << QSizeF(100, 12);
    }
    void size()
    {
        QFETCH(Sizes, children);
        QFETCH(std::optional<qreal>, width);
        QFETCH(QSizeF, size);
        QCOMPARE(FlowGeometry::size(children, width, 4), size);
    }

    void placementMatchesTheSize()
    {
        const Sizes children{{100, 20}, {100, 30}, {150, 10}, {40, 40}};
        // The rectangle starts at (10, 5), and the corners include that offset. The second row
        // lies at 5 + 30 + 4 = 39, and the fourth child still fits beside the third: 150 + 4 + 40
        // = 194, at x = 10 + 154.
        const auto corners = FlowGeometry::place(children, QRectF(10, 5, 210, 100), 4);
        QCOMPARE(corners, (QList<QPointF>{{10, 5}, {114, 5}, {10, 39}, {164, 39}}));
    }

    void layoutGivesChildrenTheirSizeHint()
    {
        QWidget host;
        auto* flow = new FlowLayout(4, &host);
        const QList<QSize> hints{{100, 20}, {100, 30}, {150, 10}};
        QList<QWidget*> blocks;
        for (const QSize& hint : hints) {
            blocks << new Block(hint);
            flow->addWidget(blocks.last());
        }
        QVERIFY(flow->hasHeightForWidth());
        QCOMPARE(flow->heightForWidth(210), 44);
        QCOMPARE(flow->sizeHint(), QSize(300, 44));
        flow->setGeometry(QRect(0, 0, 210, 44));
        QCOMPARE(blocks[1]->geometry(), QRect(104, 0, 100, 30));
        QCOMPARE(blocks[2]->geometry(), QRect(0, 34, 150, 10));
        QCOMPARE(FlowLayout(4).heightForWidth(200), 0);
    }

    void chainChipsAndArrows()
    {
        const auto chips = FlowChainModel::chips(pages({"Start", "Danke", "Kurs"}));
        QCOMPARE(chips.size(), 3);
        QCOMPARE(chips[0].fill, Brand::lime);
        QCOMPARE(chips[0].text, Brand::onLime);
        QCOMPARE(chips[1].fill, Brand::card);
        QCOMPARE((QList<bool>{chips[0].arrow, chips[1].arrow, chips[2].arrow}), (QList<bool>{true, true, false}));

        FlowChain chain(pages({"Start", "Danke", "Kurs"}));
        QCOMPARE(chain.flow()->count(), 3);
        QCOMPARE(chain.findChildren<QLabel*>(QStringLiteral("flowArrow")).size(), 2);
        chain.setPages(pages({"Start"}));
        // Checked without a turn of the event loop, so setPages() has to take the old chips and
        // arrows out of the chain at once; a mere deleteLater() would leave the arrows to be
        // found.
        QCOMPARE(chain.flow()->count(), 1);
        QCOMPARE(chain.findChildren<QLabel*>(QStringLiteral("flowArrow")).size(), 0);
        chain.setPages({});
        QCOMPARE(chain.flow()->heightForWidth(300), 0);
    }

    void previewFontStandsIn_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("shown"); // "serif", "fixed", "system" or the family itself
        QTest::newRow("installed serif is itself") << "Fraunces" << "Fraunces";
        QTest::newRow("serif not installed") << "Playfair Display" << "serif";
        QTest::newRow("mono not installed") << "JetBrains Mono" << "fixed";
        QTest::newRow("mono is case-sensitive") << "Space mono" << "system";
        QTest::newRow("no rounded design") << "Sora" << "system";
        QTest::newRow("unknown") << "Outfit" << "system";
    }
    void previewFontStandsIn()
    {
        QFETCH(QString, family);
        QFETCH(QString, shown);
        // Fixes what counts as installed, so the result does not depend on the fonts of the
        // machine.
        PreviewFont::setInstalled({QStringLiteral("Fraunces")});
        const QFont font = PreviewFont::font(family, 18, QFont::Bold);
        QCOMPARE(font.pixelSize(), 18);
        QCOMPARE(font.weight(), QFont::Bold);
        if (shown == "serif") {
            QCOMPARE(font.styleHint(), QFont::Serif);
            QCOMPARE(font.family(), QStringLiteral("serif"));
        } else if (shown == "fixed") {
            QCOMPARE(font.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        } else if (shown == "system") {
            QCOMPARE(font.family(), Brand::systemFont(18).family());
        } else {
            QCOMPARE(font.family(), shown);
        }
    }
    void cleanupTestCase()
    {
        PreviewFont::setInstalled(QSet<QString>());
    }
};

NUBRIK_TEST(FlowTests);
#include "FlowTests.moc"
