/*
 * Draws a prepared face onto a rounded card and reports which areas of it open which link. Each
 * layout works with a running coordinate: the head goes from right to left, the small column from
 * the bottom up, and the wide one from the top down towards bars pinned to the bottom edge. Text
 * is measured with the same font it is drawn in, so a font change must reach both places. The
 * click areas use the card's own coordinates with the origin at its top left, and a later lookup
 * expects points in that system.
 */
#include "WidgetPainter.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {
constexpr qreal kPadding = 16;
constexpr qreal kCorner = 20;
constexpr qreal kColumnSpacingWide = 7;
constexpr qreal kColumnSpacingSmall = 2;
constexpr qreal kHeadSpacing = 5;
constexpr qreal kLabelSpacing = 3;  // between a label's symbol and its text
constexpr qreal kRowSpacing = 8;    // between the items of a line
constexpr qreal kBarSpacing = 14;
constexpr qreal kBarGap = 5;
constexpr qreal kBarWidth = 46;
constexpr qreal kBarHeight = 5;
constexpr qreal kSymbol = 12;       // a symbol beside text of size 11
// Taken from the width left after the symbol and both gaps, so the title keeps at least 55 % of
// it.
constexpr qreal kProjectShare = 0.45;
constexpr int kMaxProjectLines = 3;

QFont font(qreal size, QFont::Weight weight = QFont::Normal)
{
    return Brand::systemFont(size, weight);
}

qreal lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

qreal textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// Symbols are read from SVG; a widget repaints the same few over and over.
QImage symbolImage(const WidgetFace::Symbol& symbol, qreal scale)
{
    // Entries stay until the program ends, one for each combination of name, colour and scale. The
    // scale belongs in the key because an image drawn for one pixel density would be wrong on
    // another. The table has no lock, so painting must not run on several threads at once.
    static QHash<QString, QImage> drawn;
    const QString key = QStringLiteral("%1|%2|%3").arg(symbol.name).arg(symbol.color.rgba()).arg(scale);
    auto found = drawn.constFind(key);
    if (found == drawn.constEnd())
        found = drawn.insert(key, Symbols::image(symbol.name, kSymbol, symbol.color, scale));
    return *found;
}

class Canvas {
public:
    // Holds only a reference, so the painter must outlive the canvas. The device's pixel ratio is
    // read once here and used for the symbols.
    explicit Canvas(QPainter& painter)
        : painter(painter), scale(painter.device() ? painter.device()->devicePixelRatioF() : 1)
    {
    }

    // One line of `text` in `area`, cut with "…" when it is wider.
    void text(const QRectF& area, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
    {
        painter.setFont(font);
        painter.setPen(color);
        // Elision compares against the width of the area, which is why callers that size an area
        // to its text round the measured width up.
        const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, area.width());
        painter.drawText(area, int(align) | Qt::TextSingleLine, shown);
    }

    // A symbol, vertically centred on `centreY`, its left edge at `x`.
    void symbol(const WidgetFace::Symbol& symbol, qreal x, qreal centreY)
    {
        const QImage image = symbolImage(symbol, scale);
        if (!image.isNull())
            painter.drawImage(QPointF(x, centreY - kSymbol / 2), image);
    }

    QPainter& painter;
    const qreal scale;
};

// A project name that may wrap (the runs' folders), laid out in `width`, at most a few lines.
struct Wrapped {
    // Held by pointer because QTextLayout can be neither copied nor moved, while this struct is
    // returned and assigned. A null pointer means that no wrapped text was prepared.
    std::unique_ptr<QTextLayout> layout;
    qreal width = 0;
    qreal height = 0;
};

Wrapped wrapped(const QString& text, const QFont& font, qreal width)
{
    Wrapped out;
    out.layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option(Qt::AlignRight);
    // Folder names may have no word boundary in reach, so a break inside a word is allowed as a
    // last resort.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    out.layout->setTextOption(option);
    out.layout->beginLayout();
    for (int lines = 0; lines < kMaxProjectLines; ++lines) {
        QTextLine line = out.layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, out.height));
        out.height += line.height();
        // The widest line's real extent, often less than the layout width, so that the caller can
        // give the rest to the title.
        out.width = std::max(out.width, line.naturalTextWidth());
    }
    out.layout->endLayout();
    return out;
}

// The head line: the wordmark, then at the right the running count and the voice app.
qreal paintHead(Canvas& canvas, const WidgetFace& face, const QRectF& area)
{
    const QFont mark = font(13, QFont::ExtraBold);
    const QFont count = font(11, QFont::DemiBold);
    const qreal height = std::max({lineHeight(mark), lineHeight(count), kSymbol});
    const qreal centre = area.top() + height / 2;
    const QRectF row(area.left(), area.top(), area.width(), height);
    canvas.text(row, QStringLiteral("NB"), mark, WidgetFace::lime);
    // The right edge of the space still free. From 300 with a voice symbol, the symbol starts at
    // 288 and the count ends at 283; a count 7 wide starts at 276 and its gear at 261. Without a
    // voice symbol the count moves up to the edge.
    qreal right = area.right();
    if (face.voice) {
        right -= kSymbol;
        canvas.symbol(*face.voice, right, centre);
        right -= kHeadSpacing;
    }
    if (!face.running.isEmpty()) {
        const qreal width = std::ceil(textWidth(count, face.running));
        right -= width;
        canvas.text(QRectF(right, row.top(), width, height), face.running, count, WidgetFace::white);
        right -= kLabelSpacing + kSymbol;
        canvas.symbol({u"gearshape.2"_symbol, WidgetFace::white}, right, centre);
    }
    return height;
}

void paintSmall(Canvas& canvas, const WidgetFace& face, const QRectF& area)
{
    paintHead(canvas, face, area);
    // The column hangs from the bottom; the spacer above takes the rest.
    qreal bottom = area.bottom();
    // Each call places its text directly above the previous one, so the calls below run in reverse
    // reading order: run line, caption, count. Without a run line the caption moves down to the
    // bottom edge.
    const auto stack = [&](const QString& text, const QFont& font, const QColor& color) {
        const qreal height = lineHeight(font);
        bottom -= height;
        canvas.text(QRectF(area.left(), bottom, area.width(), height), text, font, color);
        bottom -= kColumnSpacingSmall;
    };
    if (!face.runLine.isEmpty())
        stack(face.runLine, font(10), WidgetFace::secondary);
    stack(face.caption, font(12, QFont::Medium), WidgetFace::white);
    stack(face.count, font(46, QFont::ExtraBold), face.countColor);
}

// One result or run line; returns its height, or nothing when it does not fit above `limit`.
std::optional<qreal> paintLine(Canvas& canvas, const WidgetFace::Line& line, const QRectF& area, qreal top,
                               qreal limit)
{
    const QFont title = font(12, line.link ? QFont::Medium : QFont::Normal);
    const QFont project = font(10);
    const qreal textLeft = area.left() + kSymbol + kRowSpacing;
    // For an area 300 wide, 272 remain after the symbol and two gaps, which caps the project at
    // 122.
    const qreal projectCap = std::floor((area.right() - textLeft - kRowSpacing) * kProjectShare);
    qreal projectWidth = 0;
    qreal height = std::max(kSymbol, lineHeight(title));
    Wrapped runFolder;
    if (!line.project.isEmpty()) {
        projectWidth = std::min(std::ceil(textWidth(project, line.project)), projectCap);
        if (!line.link) { // a run's folder is shown whole, over more lines when it must
            // Laid out in the full cap but charged to the title only with the width it really
            // uses. The height may grow to several lines, which makes the whole row taller.
            runFolder = wrapped(line.project, project, projectCap);
            projectWidth = std::ceil(runFolder.width);
            height = std::max(height, runFolder.height);
        } else {
            height = std::max(height, lineHeight(project));
        }
    }
    // Tested before anything is drawn, so a line appears whole or not at all.
    if (top + height > limit)
        return std::nullopt;
    const qreal centre = top + height / 2;
    canvas.symbol(line.symbol, area.left(), centre);
    const qreal titleRight = area.right() - (projectWidth > 0 ? projectWidth + kRowSpacing : 0);
    const qreal titleHeight = lineHeight(title);
    // The lower bound of 0 keeps the rectangle from getting a negative width in a very narrow
    // area.
    canvas.text(QRectF(textLeft, centre - titleHeight / 2, std::max<qreal>(0, titleRight - textLeft), titleHeight),
                line.title, title, WidgetFace::white);
    if (runFolder.layout) {
        canvas.painter.setPen(WidgetFace::secondary);
        // The layout is right-aligned within the cap, so it has to start a full cap left of the
        // edge, not just the width of its text.
        runFolder.layout->draw(&canvas.painter, QPointF(area.right() - projectCap, centre - runFolder.height / 2));
    } else if (projectWidth > 0) {
        const qreal projectHeight = lineHeight(project);
        canvas.text(QRectF(area.right() - projectWidth, centre - projectHeight / 2, projectWidth, projectHeight),
                    line.project, project, WidgetFace::secondary, Qt::AlignRight | Qt::AlignVCenter);
    }
    return height;
}

// The limit bars at the bottom of `area`, left to right.
void paintBars(Canvas& canvas, const QList<WidgetFace::Bar>& bars, const QRectF& area, qreal height)
{
    const QFont label = font(10);
    const QFont percent = font(10, QFont::Medium);
    const qreal top = area.bottom() - height;
    const qreal centre = top + height / 2;
    qreal x = area.left();
    for (const auto& bar : bars) {
        const qreal labelWidth = std::ceil(textWidth(label, bar.label));
        canvas.text(QRectF(x, top, labelWidth, height), bar.label, label, WidgetFace::secondary);
        x += labelWidth + kBarGap;
        const QRectF track(x, centre - kBarHeight / 2, kBarWidth, kBarHeight);
        canvas.painter.setPen(Qt::NoPen);
        canvas.painter.setBrush(QColor(0xFF, 0xFF, 0xFF, 40));
        canvas.painter.drawRoundedRect(track, kBarHeight / 2, kBarHeight / 2);
        // At 0 only the pale track is seen. A fill of 50 paints 23 of the 46 units.
        if (bar.fill > 0) {
            canvas.painter.setBrush(bar.tint);
            canvas.painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(kBarWidth * bar.fill / 100, kBarHeight)),
                                           kBarHeight / 2, kBarHeight / 2);
        }
        x += kBarWidth + kBarGap;
        const qreal textWidthNow = std::ceil(textWidth(percent, bar.text));
        canvas.text(QRectF(x, top, textWidthNow, height), bar.text, percent, WidgetFace::white);
        x += textWidthNow + kBarSpacing;
    }
}

QList<WidgetPainter::Target> paintWide(Canvas& canvas, const WidgetFace& face, const QRectF& area)
{
    qreal top = area.top() + paintHead(canvas, face, area) + kColumnSpacingWide;
    const QFont headline = font(16, QFont::Bold);
    const qreal headlineHeight = lineHeight(headline);
    canvas.text(QRectF(area.left(), top, area.width(), headlineHeight), face.headline, headline, WidgetFace::white);
    top += headlineHeight + kColumnSpacingWide;

    const qreal barsHeight = face.bars.isEmpty() ? 0 : std::max(lineHeight(font(10)), kBarHeight);
    // The rows must end above the bars and one column gap; without bars they may use the area down
    // to its bottom.
    const qreal limit = face.bars.isEmpty() ? area.bottom() : area.bottom() - barsHeight - kColumnSpacingWide;
    QList<WidgetPainter::Target> targets;
    for (const auto& line : face.lines) {
        const auto height = paintLine(canvas, line, area, top, limit);
        // Stops instead of skipping, so a shorter line further down does not move up out of order.
        if (!height)
            break; // what does not fit is left out, as the card's edge would cut it
        // Half a gap is added above and below so that neighbouring rows leave no dead strip. A row
        // 20 high at 100 covers 96.5 to 123.5, and the next, at 127, begins at 123.5.
        if (line.link)
            targets.append({QRectF(area.left(), top - kColumnSpacingWide / 2, area.width(),
                                   *height + kColumnSpacingWide),
                            *line.link});
        top += *height + kColumnSpacingWide;
    }
    paintBars(canvas, face.bars, area, barsHeight);
    return targets;
}

void paintHint(Canvas& canvas, const QString& hint, const QRectF& area)
{
    const QFont hintFont = font(12);
    canvas.painter.setFont(hintFont);
    canvas.painter.setPen(WidgetFace::secondary);
    canvas.painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, hint);
}
}

QList<WidgetPainter::Target> WidgetPainter::paint(QPainter& painter, const WidgetFace& face)
{
    // Paired with the restore at the end, so the caller gets its clip, pen, brush and hints back
    // unchanged.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRectF card(QPointF(0, 0), QSizeF(widgetSizePixels(face.size)));
    QPainterPath outline;
    outline.addRoundedRect(card, kCorner, kCorner);
    painter.fillPath(outline, WidgetFace::background);
    // Keeps later drawing inside the rounded corners as well as the card's edges.
    painter.setClipPath(outline);
    Canvas canvas(painter);
    const QRectF area = card.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    QList<Target> targets;
    // The hint and the small layout leave the target list empty, so each click on them leads to
    // the inbox.
    if (face.hint)
        paintHint(canvas, *face.hint, area);
    else if (face.size == WidgetSize::small)
        paintSmall(canvas, face, area);
    else
        targets = paintWide(canvas, face, area);
    painter.restore();
    return targets;
}

QImage WidgetPainter::render(const WidgetFace& face, qreal scale)
{
    QImage image = Brand::blankImage(widgetSizePixels(face.size).width(), widgetSizePixels(face.size).height(), scale);
    QPainter painter(&image);
    // The click areas are dropped, as a still picture has no use for them.
    paint(painter, face);
    return image;
}

QUrl WidgetPainter::linkAt(const QList<Target>& targets, QPointF point)
{
    // The first hit wins. QRectF counts its edges as inside, so a point on the border shared by
    // two rows belongs to the upper one.
    for (const auto& target : targets)
        if (target.area.contains(point))
            return target.link;
    return WidgetFace::inboxLink();
}
