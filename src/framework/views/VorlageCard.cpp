#include "VorlageCard.h"
#include "ui/Brand.h"
#include "framework/VorlagenModel.h"

#include <QPainter>
#include <QTextLayout>

namespace {
constexpr qreal kPad = 14, kSpacing = 8, kLift = 2, kMinHeight = 150;
constexpr int kTitleLines = 2, kKurzLines = 3, kSeitenLines = 2;

QFont labelFont()
{
    QFont font = Brand::mono(9.5, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}
QFont titleFont() { return Brand::font(15, QFont::Bold); }
QFont kurzFont() { return Brand::font(12); }
QFont smallFont() { return Brand::font(10.5); }

qreal lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

// Wraps `text` into at most `maxLines` lines of `width`, the last one elided; the height drawn.
qreal drawLines(QPainter& painter, const QString& text, const QFont& font, const QColor& color, const QPointF& at,
                qreal width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const bool last = lines.size() == maxLines - 1;
        lines << (last ? text.mid(line.textStart()) : text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    qreal y = at.y();
    for (const QString& line : lines) {
        const QString shown = metrics.elidedText(line.trimmed(), Qt::ElideRight, width);
        painter.drawText(QRectF(at.x(), y, width, metrics.height()), Qt::AlignLeft | Qt::AlignTop, shown);
        y += metrics.height();
    }
    return y - at.y();
}
}

int VorlageCard::cellHeight()
{
    const qreal content = lineHeight(labelFont()) + kTitleLines * lineHeight(titleFont()) + kKurzLines * lineHeight(kurzFont())
        + kSeitenLines * lineHeight(smallFont()) + lineHeight(smallFont()) + 4 * kSpacing;
    return int(std::ceil(qMax(kMinHeight, content + 2 * kPad))) + kGap;
}

void VorlageCard::paintCard(QPainter& p, const QRectF& cell, const PremiumStore::Vorlage& vorlage, bool hover)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = cell.translated(0, hover ? -kLift : 0).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor outline = Brand::lime;
    outline.setAlphaF(0.7f);
    p.setPen(QPen(hover ? outline : Brand::border, 1));
    p.setBrush(Brand::card);
    p.drawRoundedRect(box, 12, 12);

    const qreal width = box.width() - 2 * kPad;
    QPointF at(box.left() + kPad, box.top() + kPad);
    at.ry() += drawLines(p, VorlagenModel::cardLabel(vorlage), labelFont(), Brand::lime, at, width, 1) + kSpacing;
    at.ry() += drawLines(p, vorlage.titel, titleFont(), Brand::text, at, width, kTitleLines) + kSpacing;
    at.ry() += drawLines(p, vorlage.kurz, kurzFont(), Brand::subtle, at, width, kKurzLines) + kSpacing;
    if (const auto seiten = VorlagenModel::seitenLine(vorlage))
        drawLines(p, *seiten, smallFont(), Brand::muted, at, width, kSeitenLines);
    const QPointF bottom(box.left() + kPad, box.bottom() - kPad - lineHeight(smallFont()));
    drawLines(p, vorlage.nische, smallFont(), Brand::muted, bottom, width, 1);
    p.restore();
}

void VorlageCard::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const VorlagenModel*>(index.model());
    if (!model)
        return;
    const QRectF cell = QRectF(option.rect).adjusted(kGap / 2.0, kGap / 2.0, -kGap / 2.0, -kGap / 2.0);
    paintCard(*painter, cell, model->vorlage(index.row()), option.state.testFlag(QStyle::State_MouseOver));
}

QSize VorlageCard::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width() > 0 ? option.rect.width() : kMinColumn + kGap, cellHeight());
}
