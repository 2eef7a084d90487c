/*
 * Paints the same shape or button twice, once plainly with Qt and once through the cached path,
 * and demands identical pixels. The backdrop image gives both sides the same shaded ground, and
 * the capsule routine is the shared drawing code, so a mismatch can only come from how the kept
 * look is copied. Each cached drawing runs two rounds, because the first may fill the cache and
 * the second may read from it.
 */
#include "TestRegistry.h"
#include "runs/views/ChevronButton.h"
#include "ui/Brand.h"
#include "ui/PaintCache.h"
#include "ui/Symbols.h"

#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <QToolButton>

// Kept looks must come out exactly as drawing them straight onto the target does.
class PaintCacheTests : public QObject {
    Q_OBJECT

    // A backdrop of every shade, so any difference in blending shows.
    static QImage canvas(int ratio)
    {
        // The image is sized in device pixels but painted in logical ones: ratio 2 gives 240 x 120
        // pixels, and the 120 x 60 fill still covers them all. The ratio has to be set before the
        // painter opens, or part of the uninitialised image would stay unpainted.
        QImage image(QSize(120, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        QLinearGradient shades(0, 0, 120, 60);
        shades.setColorAt(0, Qt::black);
        shades.setColorAt(1, QColor(250, 240, 40));
        painter.fillRect(QRect(0, 0, 120, 60), shades);
        return image;
    }

    static void capsule(QPainter& painter, const QRect& box, const QColor& color, bool filled)
    {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Half a unit inwards puts the one-unit pen on whole pixels: box (5, 6, 61, 23) becomes
        // edge (5.5, 6.5, 60, 22), with corner radius 11.
        const QRectF edge = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
        shape.addRoundedRect(edge, edge.height() / 2, edge.height() / 2);
        if (filled) {
            painter.fillPath(shape, color);
        } else {
            painter.setPen(QPen(color, 1));
            painter.drawPath(shape);
        }
    }

private slots:
    void initTestCase() { Brand::registerFonts(); }

    void drawsAsStraightOnTheTarget_data()
    {
        QTest::addColumn<int>("ratio");
        QTest::addColumn<QPointF>("shift");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("filled");
        QTest::newRow("outline") << 1 << QPointF(3, 4) << QColor(Brand::border) << false;
        QTest::newRow("fill, pressed") << 1 << QPointF(0, 0) << QColor(182, 245, 50, 204) << true;
        QTest::newRow("fill, twice the pixels") << 2 << QPointF(7, 1) << QColor(Brand::lime) << true;
        // At ratio 2 this shift is 5 by 1 device pixels, so it still lands on the pixel grid.
        QTest::newRow("outline, twice the pixels, half a point off") << 2 << QPointF(2.5, 0.5) << QColor(Brand::muted)
                                                                    << false;
        // At ratio 1 this shift falls on fractions of a pixel, where a copied image could not
        // match.
        QTest::newRow("between pixels, drawn directly") << 1 << QPointF(1.5, 2.25) << QColor(Brand::lime) << true;
    }

    void drawsAsStraightOnTheTarget()
    {
        QFETCH(int, ratio);
        QFETCH(QPointF, shift);
        QFETCH(QColor, color);
        QFETCH(bool, filled);
        const QRect box(5, 6, 61, 23);
        QImage expected = canvas(ratio);
        {
            QPainter painter(&expected);
            painter.translate(shift);
            capsule(painter, box, color, filled);
        }
        // The address of this class's meta object keeps the key apart from other users' keys.
        // Ratio and shift are not part of it, so both lime rows pass the same key at ratio 2 and
        // ratio 1.
        const PaintCache::Key key{quintptr(&staticMetaObject), filled, quint64(color.rgba64())};
        for (int round = 0; round < 2; ++round) { // the second copies what the first kept
            QImage image = canvas(ratio);
            QPainter painter(&image);
            painter.translate(shift);
            PaintCache::draw(painter, box, key, [&](QPainter& on) { capsule(on, box, color, filled); }, !filled);
            // The painter must be finished before the image is compared.
            painter.end();
            QCOMPARE(image, expected);
        }
    }

    void chevronAtRestLooksLikeAPlainToolButton()
    {
        QMenu menu;
        ChevronButton chevron(&menu, Brand::muted);
        QToolButton plain;
        plain.setIcon(Symbols::icon(QStringLiteral("chevron.down"), 11, Brand::muted));
        plain.setAutoRaise(true);
        plain.setPopupMode(QToolButton::InstantPopup);
        plain.setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        plain.setMenu(&menu);
        for (QToolButton* button : {static_cast<QToolButton*>(&chevron), &plain})
            button->resize(button->sizeHint());
        QCOMPARE(chevron.size(), plain.size());
        const auto rendered = [](QToolButton& button) {
            QImage image = canvas(1);
            // Without the window background flag the gradient shows through around and behind the
            // button, so blending is compared too.
            button.render(&image, QPoint(9, 7), QRegion(), QWidget::DrawChildren);
            return image;
        };
        const QImage expected = rendered(plain);
        for (int round = 0; round < 2; ++round)
            QCOMPARE(rendered(chevron), expected);
    }
};

NUBRIK_TEST(PaintCacheTests);
#include "PaintCacheTests.moc"
