/*
 * Draws a word mark, an optional symbol followed by text in up to three coloured pieces, centred
 * in the widget. setMark() turns settings and colours into a drawing record once, and the size
 * hints and paintEvent() work from that record. When the width is too small the symbol keeps its
 * size while the text is first scaled down and then, if still too wide, cut with an ellipsis.
 */
#include "LogoView.h"
#include "funnel/wizard/FunnelStepBrandModel.h"
#include "funnel/wizard/PreviewFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
using FunnelStepBrandModel::swatch;
const QString kEllipsis = QStringLiteral("…");

QString joined(const LogoMaker::Parts& parts)
{
    return parts.before + parts.accent + parts.after;
}

// The pieces cut to the first `length` characters of their joined text, then "…".
QList<std::pair<QString, bool>> cut(const LogoMaker::Parts& parts, qsizetype length, bool elided)
{
    QList<std::pair<QString, bool>> runs;
    for (const auto& [piece, accented] : {std::pair{parts.before, false}, std::pair{parts.accent, true},
                                          std::pair{parts.after, false}}) {
        // Each piece uses up part of the remaining length. With "my", accented "shop" and a length
        // of 4, this keeps "my", then "sh", and nothing of the last piece. The length cannot fall
        // below 0, which matters because left() returns the whole text for a negative count.
        const QString kept = piece.left(length);
        length -= kept.size();
        if (!kept.isEmpty())
            runs.append({kept, accented});
    }
    if (elided)
        runs.append({kEllipsis, false});
    return runs;
}
}

LogoView::LogoView(qreal height, QWidget* parent) : QWidget(parent), markHeight(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Gives the record a defined state, so painting and size hints work before the owner sets a
    // mark.
    setMark({}, {}, std::nullopt);
}

void LogoView::setMark(const FunnelConfig::LogoGenerator& settings, const FunnelConfig::Colors& colors,
                       std::optional<bool> onLight)
{
    g = settings;
    d = LogoViewModel::drawing(settings, colors, markHeight, onLight);
    // The preferred width depends on the text and font, so the layout has to ask again.
    updateGeometry();
    update();
}

QFont LogoView::fontAt(qreal scale) const
{
    QFont font = PreviewFont::font(g.fontFamily, d.fontSize * scale, d.weight);
    // Absolute spacing does not follow the font size, so it is scaled separately to keep the
    // proportions.
    font.setLetterSpacing(QFont::AbsoluteSpacing, d.tracking * scale);
    return font;
}

QFont LogoView::textFont() const
{
    return fontAt(1);
}

QSize LogoView::sizeHint() const
{
    const qreal text = QFontMetricsF(textFont()).horizontalAdvance(joined(d.parts));
    return QSize(int(std::ceil(d.symbolSize + d.gap + text)), int(std::ceil(markHeight)));
}

QSize LogoView::minimumSizeHint() const
{
    // Leaves out the text, since it can shrink or be cut; only the symbol and gap claim their
    // width.
    return QSize(int(std::ceil(d.symbolSize + d.gap)), int(std::ceil(markHeight)));
}

void LogoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QString text = joined(d.parts);
    const qreal room = std::max<qreal>(0, width() - d.symbolSize - d.gap);
    const qreal fullWidth = QFontMetricsF(textFont()).horizontalAdvance(text);
    const qreal scale = LogoViewModel::shrink(fullWidth, room);
    const QFont font = fontAt(scale);
    const QFontMetricsF metrics(font);
    // Measured again at the scaled font, because scaling alone may not make the text fit.
    const QString shown = metrics.horizontalAdvance(text) > room ? metrics.elidedText(text, Qt::ElideRight, room) : text;
    const bool elided = shown != text;
    // The elided string has lost the split into pieces, so only its length is used: "mysh…" has 5
    // characters, 4 without the ellipsis, and cut() takes that many from the pieces.
    const qsizetype kept = elided ? std::max<qsizetype>(0, shown.size() - kEllipsis.size()) : text.size();
    const qreal textWidth = std::min(metrics.horizontalAdvance(shown), room);

    qreal x = (width() - (d.symbolSize + d.gap + textWidth)) / 2;
    const qreal middle = height() / 2.0;
    if (d.symbol != LogoViewModel::Symbol::none) {
        const QRectF box(x, middle - d.symbolSize / 2, d.symbolSize, d.symbolSize);
        QPainterPath shape;
        shape.addRoundedRect(box, d.symbolRadius, d.symbolRadius);
        painter.fillPath(shape, swatch(d.accent));
        if (d.symbol == LogoViewModel::Symbol::monogram) {
            painter.setFont(PreviewFont::font(g.fontFamily, d.initialsSize, QFont::ExtraBold));
            painter.setPen(swatch(d.onAccent));
            painter.drawText(box, Qt::AlignCenter, d.initials);
        }
        x += d.symbolSize + d.gap;
    }
    painter.setFont(font);
    // Centres the line's height on the middle: with ascent 12, descent 4 and middle 20 the
    // baseline is 24, and the text spans 12 to 28.
    const qreal baseline = middle - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent();
    for (const auto& [run, accented] : cut(d.parts, kept, elided)) {
        painter.setPen(swatch(accented ? d.accent : d.text));
        painter.drawText(QPointF(x, baseline), run);
        x += metrics.horizontalAdvance(run);
    }
}
