/*
 * Compares text drawn and measured through the kept shapes with what QPainter and QFontMetricsF
 * give for the same input. Drawing tests render both versions into equal images and compare
 * pixels; measuring tests compare widths and heights. Each case runs twice, so both a first answer
 * and a repeated one are checked. The rows share texts across fonts and widths, so an answer kept
 * for one combination and given for another would show.
 */
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "ui/ShapedText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>


// The kept shapes must answer and draw exactly as Qt does without them.
class ShapedTextTests : public QObject {
    Q_OBJECT

    static QImage drawn(const std::function<void(QPainter&)>& draw)
    {
        // Every picture starts from the same white ground, pen, hint and bold 11 font. The
        // callback runs last, so it may replace the font, as the wrapped cases do.
        QImage image(160, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::black);
        painter.setFont(Brand::font(11, QFont::Bold));
        draw(painter);
        return image;
    }

private slots:
    void initTestCase() { Brand::registerFonts(); }

    void drawsAsDrawText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<Qt::Alignment>("alignment");
        // The explicit Qt::Alignment is needed because test data must have exactly the column's
        // type, and a lone Qt::AlignCenter is a plain enum value. Two flags joined with | already
        // give the right type.
        QTest::newRow("centred") << "An Claude geben" << QRectF(3, 2, 111, 21) << Qt::Alignment(Qt::AlignCenter);
        // Half-unit edges and sizes make the centred position fractional, so any difference in
        // rounding shows in the pixels.
        QTest::newRow("odd box") << "Codex" << QRectF(0.5, 0.5, 46.5, 18.5) << Qt::Alignment(Qt::AlignCenter);
        QTest::newRow("left") << "Ansehen" << QRectF(4, 4, 120, 30) << (Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("right") << "vor 5 Minuten" << QRectF(4, 4, 150, 30) << (Qt::AlignRight | Qt::AlignVCenter);
        // drawText clips to its box unless told otherwise, so the text has to be cut at the same
        // pixels on both sides.
        QTest::newRow("wider than its box, clipped") << "Diesmal an Codex geben" << QRectF(10, 5, 60, 20)
                                                     << Qt::Alignment(Qt::AlignCenter);
        QTest::newRow("line break, left to drawText") << "zwei\nZeilen" << QRectF(0, 0, 160, 40)
                                                       << Qt::Alignment(Qt::AlignCenter);
    }

    void drawsAsDrawText()
    {
        QFETCH(QString, text);
        QFETCH(QRectF, box);
        QFETCH(Qt::Alignment, alignment);
        // No wrap flag is passed, so this covers single lines; the wrapped cases below have their
        // own test.
        const QImage expected = drawn([&](QPainter& painter) { painter.drawText(box, int(alignment), text); });
        for (int round = 0; round < 2; ++round) // the second draws what the first kept
            QCOMPARE(drawn([&](QPainter& painter) { ShapedText::draw(painter, box, alignment, text); }), expected);
    }

    void drawsWrappedAsDrawText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<QFont>("font");
        const QString summary = QStringLiteral("Eine kurze Zusammenfassung, die über zwei Zeilen laufen kann.");
        // A height of 1e6 leaves the box open below, so only the width of 150 limits the text. The
        // next row repeats text and box with another font, which must not get this row's line
        // breaks.
        QTest::newRow("wrapped, open below") << summary << QRectF(2, 1, 150, 1e6) << Brand::font(11, QFont::Bold);
        QTest::newRow("wrapped, other font") << summary << QRectF(2, 1, 150, 1e6) << Brand::font(12);
        // At 17 units high the box is too low for the whole wrapped text, so this checks which
        // lines are left out.
        QTest::newRow("lines below the box dropped") << summary << QRectF(0.5, 2.5, 120, 17) << Brand::font(11, QFont::Bold);
        QTest::newRow("a word wider than the box, clipped") << "Zusammenfassungsvorlage" << QRectF(10, 5, 60, 30)
                                                           << Brand::font(11, QFont::Bold);
        QTest::newRow("fits one line") << "Codex" << QRectF(4, 4, 120, 30) << Brand::font(14, QFont::DemiBold);
        QTest::newRow("tab, left to drawText") << "Spalte\tSpalte" << QRectF(0, 0, 160, 40) << Brand::font(11, QFont::Bold);
    }

    void drawsWrappedAsDrawText()
    {
        QFETCH(QString, text);
        QFETCH(QRectF, box);
        QFETCH(QFont, font);
        const QImage expected = drawn([&](QPainter& painter) {
            // The font is set on the painter in both drawings, since drawWrapped is not given one
            // and has to go by the painter's.
            painter.setFont(font);
            painter.drawText(box, Qt::TextWordWrap, text);
        });
        for (int round = 0; round < 2; ++round)
            QCOMPARE(drawn([&](QPainter& painter) {
                         painter.setFont(font);
                         ShapedText::drawWrapped(painter, box, text);
                     }),
                     expected);
    }

    void measuresAsTheFontMetrics_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::newRow("one line") << "Eintrag 7 mit einem etwas längeren Titel" << 600.0;
        QTest::newRow("wrapped") << "Eine kurze Zusammenfassung, die über zwei Zeilen laufen kann." << 120.0;
        // Follows the same text at width 120, so a height kept without regard to the width would
        // fail here.
        QTest::newRow("same text, other width") << "Eine kurze Zusammenfassung, die über zwei Zeilen laufen kann." << 300.0;
        QTest::newRow("empty") << "" << 100.0;
    }

    void measuresAsTheFontMetrics()
    {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        // Both fonts measure the same text in turn, so an answer kept for the first must not serve
        // the second.
        for (const QFont& font : {Brand::font(12), Brand::font(14, QFont::DemiBold)}) {
            const QFontMetricsF metrics(font);
            for (int round = 0; round < 2; ++round) {
                QCOMPARE(ShapedText::width(font, text), metrics.horizontalAdvance(text));
                // The tall rectangle lets the text wrap at the given width without its height
                // being limited.
                const qreal wrapped = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
                QCOMPARE(ShapedText::height(font, text, width, Qt::TextWordWrap), wrapped);
                // Asking for the height with the word wrap flag and asking for the wrapped height
                // are two ways to the same number, so both are held to the one reference.
                QCOMPARE(ShapedText::wrappedHeight(font, text, width), wrapped);
            }
        }
    }
};

NUBRIK_TEST(ShapedTextTests);
#include "ShapedTextTests.moc"
