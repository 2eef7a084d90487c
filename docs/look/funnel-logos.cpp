// Renders docs/look/funnel-logos.png: the six picker marks of "Anna Schmidt", each as the
// PNG renderer draws it beside its SVG drawn by Qt Svg, on the default dark palette and on
// "Papier & Tinte", with the favicon. A dashed line marks each mark's middle (y 32).
#include "LookApp.h"
#include "ui/Brand.h"
#include "projects/FunnelPresets.h"
#include "funnel/model/LogoMaker.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <cstdio>

namespace {
constexpr int kMarkWidth = 300;
constexpr int kGap = 24;
constexpr int kMargin = 28;
constexpr int kRowGap = 18;
constexpr int kLabelWidth = 90;
// Label column, two marks and the gap between them, with a margin on both sides: 56 + 90 + 600 +
// 24 = 770 pixels. main places two such panels side by side.
constexpr int kPanelWidth = kMargin * 2 + kLabelWidth + kMarkWidth * 2 + kGap;
// Used for the marks and for the favicon's initials, so both belong to the same name.
const QString kName = QStringLiteral("Anna Schmidt");

// An unknown id yields the first palette instead of an error, so a mistyped id shows up only as
// wrong colours in the picture.
const Palette& palette(const QString& id)
{
    for (const Palette& palette : FunnelPresets::palettes())
        if (palette.id == id)
            return palette;
    return FunnelPresets::palettes().first();
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// Qt Svg takes the whole CSS font list as one family name; hand it the first family only, so
// both renderers set the same font and the picture compares the geometry.
QByteArray forQtSvg(QString svg)
{
    // Turns font-family="'Open Sans', Arial, sans-serif" into font-family="Open Sans". The pattern
    // needs a quoted first name followed by a comma and a space; other attributes pass through
    // unchanged.
    static const QRegularExpression fontList(QStringLiteral("font-family=\"'([^']*)', [^\"]*\""));
    return svg.replace(fontList, QStringLiteral("font-family=\"\\1\"")).toUtf8();
}

void renderSvg(QPainter& painter, const QString& svg, const QRectF& box)
{
    // The clip cuts off whatever a mark draws beyond its box. Without save and restore it would
    // stay active and hide the guides and rows drawn next.
    painter.save();
    painter.setClipRect(box);
    QSvgRenderer(forQtSvg(svg)).render(&painter, box);
    painter.restore();
}

// Called after the mark so that the lines lie on top of it. It leaves its pen and brush set on the
// painter, so code drawing afterwards must choose its own.
void drawGuide(QPainter& painter, const QRectF& box, const QColor& ink)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(ink, 40), 1));
    painter.drawRect(box);
    painter.setPen(QPen(withAlpha(ink, 90), 1, Qt::DashLine));
    painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
}

// One row: the PNG on the left, the SVG on the right, both kMarkWidth wide.
int drawRow(QPainter& painter, const FunnelConfig::LogoGenerator& settings, const Palette& palette, int x, int y,
            const QString& fallback)
{
    const auto& c = palette.colors;
    // Marks are 64 units high and scaled to a width of 300, so the height follows from the ratio:
    // a mark 200 units wide becomes 96 pixels high. The lower bound of 1 prevents a division by
    // zero.
    const double height = kMarkWidth * 64.0 / std::max(LogoMaker::width(settings), 1);
    const QRectF pngBox(x + kLabelWidth, y, kMarkWidth, height);
    const QRectF svgBox(pngBox.right() + kGap, y, kMarkWidth, height);
    const QColor ink(c.text);

    painter.setPen(withAlpha(ink, 160));
    painter.setFont(Brand::font(12, QFont::DemiBold));
    painter.drawText(QRectF(x, y, kLabelWidth, height), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Variante %1").arg(settings.variant));

    // The renderer may return nothing; the left box then shows only its guide, while the SVG
    // beside it is still drawn.
    const auto png = LogoMaker::png(settings, c.text, c.primary, c.onPrimary);
    if (png)
        painter.drawImage(pngBox, QImage::fromData(*png, "PNG"));
    renderSvg(painter, LogoMaker::svg(settings, c.text, c.primary, c.onPrimary, fallback), svgBox);
    drawGuide(painter, pngBox, ink);
    drawGuide(painter, svgBox, ink);
    // Rounded up so the next row starts on a whole pixel without overlapping. panelHeight repeats
    // this formula, and the two must change together.
    return int(std::ceil(height));
}

int panelHeight(const QList<FunnelConfig::LogoGenerator>& variants)
{
    // Fixed parts: both margins, 40 for title and captions, 64 for the favicon and one spare gap,
    // 178 in all. A mark 200 units wide adds 96 + 18 = 114.
    int height = kMargin * 2 + 40 + 64 + kRowGap;
    for (const auto& settings : variants)
        height += int(std::ceil(kMarkWidth * 64.0 / std::max(LogoMaker::width(settings), 1))) + kRowGap;
    return height;
}

void drawPanel(QPainter& painter, const Palette& palette, const QList<FunnelConfig::LogoGenerator>& variants,
               const QString& fallback, int x, int height)
{
    const auto& c = palette.colors;
    painter.fillRect(QRect(x, 0, kPanelWidth, height), QColor(c.background));
    painter.setPen(QColor(c.text));
    painter.setFont(Brand::font(16, QFont::Bold));
    painter.drawText(QPointF(x + kMargin, kMargin + 14), palette.name);
    painter.setPen(QColor(c.muted));
    painter.setFont(Brand::font(12));
    painter.drawText(QPointF(x + kMargin + kLabelWidth, kMargin + 34), QStringLiteral("PNG"));
    painter.drawText(QPointF(x + kMargin + kLabelWidth + kMarkWidth + kGap, kMargin + 34), QStringLiteral("SVG (Qt Svg)"));

    // Rows start at 68, just below the captions, whose baseline is at 62. The 40 is the same
    // header height that panelHeight counts.
    int y = kMargin + 40;
    for (const auto& settings : variants)
        y += drawRow(painter, settings, palette, x + kMargin, y, fallback) + kRowGap;

    painter.setPen(withAlpha(QColor(c.text), 160));
    painter.setFont(Brand::font(12, QFont::DemiBold));
    painter.drawText(QRectF(x + kMargin, y, kLabelWidth, 64), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Favicon"));
    // Takes its font from the first variant, so the list must not be empty.
    const QString favicon = LogoMaker::favicon(variants.first().fontFamily, LogoMaker::initials(kName), c.primary,
                                               c.onPrimary, fallback);
    const QRectF box(x + kMargin + kLabelWidth, y, 64, 64);
    renderSvg(painter, favicon, box);
    drawGuide(painter, box, QColor(c.text));
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    const QDir& out = look.out();

    const FontPair& fonts = FunnelPresets::fontPairs().first();
    const auto variants = LogoMaker::variants(kName, fonts.heading.family, fonts.body.family);
    // Heights depend on the marks and not on the palette, so one value serves both panels.
    const int height = panelHeight(variants);
    QImage image(kPanelWidth * 2, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    drawPanel(painter, palette(QStringLiteral("kalmora-dunkel")), variants, fonts.heading.fallback, 0, height);
    drawPanel(painter, palette(QStringLiteral("papier-tinte")), variants, fonts.heading.fallback, kPanelWidth, height);
    // Painting is finished before the image is written to disk.
    painter.end();

    const QString path = out.filePath(QStringLiteral("funnel-logos.png"));
    if (!image.save(path)) {
        std::fprintf(stderr, "Konnte %s nicht schreiben.\n", qPrintable(path));
        return 1;
    }
    return 0;
}
