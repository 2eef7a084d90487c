/*
 * Lays out and draws the steps of a run as rows of differing height. sizeHint and paint both take
 * the style from look and break the text with lines, so the height reserved is the height drawn; a
 * change to padding, symbol or spacing in one needs the same change in the other. The busy row is
 * handled first in both, since it is drawn from the run's agent and not from a step.
 */
#include "StepView.h"
#include "runs/RunStepsModel.h"
#include "runs/RunWindowModel.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {
using Kind = BackgroundRunStep::Kind;

constexpr qreal kCardPadding = 10;
constexpr qreal kCardRadius = 10;
constexpr qreal kSymbolGap = 6;

QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// The text broken into lines of at most `width`; beyond `maxLines` the last line is elided.
QStringList lines(const QString& text, const QFont& font, qreal width, int maxLines)
{
    QString flat = text;
    // QTextLayout does not break at a newline character, but it does at the Unicode line
    // separator.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A row narrower than its padding and symbol leaves a width of zero or less; at least 1 is
        // passed to the layout.
        line.setLineWidth(qMax(width, 1.0));
        // The last allowed line takes all the remaining text, joined by spaces, and is elided if
        // it is too wide. With maxLines 2, "a", "b" and "c" on separate lines become "a" and "b
        // c". A limit of 0 skips this.
        if (maxLines > 0 && out.size() == maxLines - 1) {
            const QString rest = flat.mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
            out << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        out << flat.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    }
    layout.endLayout();
    // Never an empty list, so a step without text still gets the height of one line.
    return out.isEmpty() ? QStringList{QString()} : out;
}

QFont busyFont()
{
    return Brand::font(12);
}

// The room the text has in a row of `width`.
qreal textWidth(const StepView::Look& look, qreal width)
{
    // Must take off the same amounts as paint does from its text rectangle, or the lines break
    // differently there and the height is wrong.
    qreal room = width;
    if (look.card.isValid())
        room -= 2 * kCardPadding;
    if (!look.symbol.isEmpty())
        room -= QFontMetricsF(look.font).height() + kSymbolGap;
    return room;
}

void paintBusy(QPainter& painter, const QRectF& row, Agent agent)
{
    const QFont font = busyFont();
    const qreal size = QFontMetricsF(font).height() * 0.8;
    const QRectF spinner(row.left(), row.center().y() - size / 2, size, size);
    // One turn a second, taken from the clock so that no state is kept: 250 ms into a second gives
    // 90 degrees.
    const int angle = int(QDateTime::currentMSecsSinceEpoch() % 1000 * 360 / 1000);
    painter.setPen(QPen(Brand::subtle, 1.6, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts in sixteenths of a degree and counter-clockwise, so the negative start angle
    // turns the arc clockwise. The inset of 1 keeps the 1.6 wide pen within the square.
    painter.drawArc(spinner.adjusted(1, 1, -1, -1), -angle * 16, 270 * 16);
    painter.setFont(font);
    painter.drawText(row.adjusted(size + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, RunWindowModel::workingLine(agent));
}
}

StepView::StepView(const RunStepsModel& model, QObject* parent) : QStyledItemDelegate(parent), model(model) {}

StepView::Look StepView::look(Kind kind)
{
    // The values follow the field order of Look. An empty last one leaves the card colour invalid,
    // which sizeHint and paint read as no card and no padding.
    switch (kind) {
    case Kind::text: return {Brand::font(13), Brand::text, {}, 0, withAlpha(Qt::white, 0.04f)};
    case Kind::result: return {Brand::font(13), Brand::text, {}, 0, withAlpha(Brand::lime, 0.08f)};
    case Kind::tool: return {Brand::mono(11), Brand::subtle, u"gearshape"_symbol, 2, {}};
    case Kind::error: return {Brand::font(12.5), Brand::danger, u"exclamationmark.triangle.fill"_symbol, 0, {}};
    case Kind::info: return {Brand::mono(10.5), withAlpha(Brand::subtle, 0.7f), {}, 3, {}};
    }
    return {};
}

QSize StepView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = option.rect.width();
    if (model.isBusyRow(index.row()))
        return {width, int(std::ceil(QFontMetricsF(busyFont()).height())) + kSpacing};
    const BackgroundRunStep* step = model.step(index.row());
    if (!step)
        return {width, 0};
    const Look shown = look(step->kind);
    const qreal text = lines(step->text, shown.font, textWidth(shown, width), shown.maxLines).size()
                       * QFontMetricsF(shown.font).lineSpacing();
    const qreal padding = shown.card.isValid() ? 2 * kCardPadding : 0;
    // Rounded up before the gap is added: three lines of 16.5 on a card give 49.5 + 20 = 69.5, so
    // 70 + 8 = 78.
    return {width, int(std::ceil(text + padding)) + kSpacing};
}

void StepView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Takes off the gap that sizeHint added, so that cards and highlights do not touch the next
    // row.
    const QRectF row = QRectF(option.rect).adjusted(0, 0, 0, -kSpacing);
    if (model.isBusyRow(index.row())) {
        paintBusy(*painter, row, model.run()->agent);
        painter->restore();
        return;
    }
    const BackgroundRunStep* step = model.step(index.row());
    if (!step) {
        painter->restore();
        return;
    }
    const Look shown = look(step->kind);
    QRectF text = row;
    if (shown.card.isValid()) {
        QPainterPath card;
        card.addRoundedRect(row, kCardRadius, kCardRadius);
        painter->fillPath(card, shown.card);
        // A card shows its selection as an outline, a row without a card as a tinted background.
        if (option.state & QStyle::State_Selected)
            painter->strokePath(card, QPen(withAlpha(Brand::lime, 0.5f), 1));
        text.adjust(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
    } else if (option.state & QStyle::State_Selected) {
        painter->fillRect(row, withAlpha(Brand::lime, 0.08f));
    }
    const QFontMetricsF metrics(shown.font);
    if (!shown.symbol.isEmpty()) {
        const qreal size = metrics.height();
        painter->drawPixmap(QPointF(text.left(), text.top()),
                            Symbols::icon(shown.symbol, size, shown.color).pixmap(QSize(int(size), int(size))));
        text.setLeft(text.left() + size + kSymbolGap);
    }
    painter->setFont(shown.font);
    painter->setPen(shown.color);
    qreal y = text.top();
    for (const QString& line : lines(step->text, shown.font, text.width(), shown.maxLines)) {
        // drawText with a point expects the baseline, so the ascent is added to the top of the
        // line.
        painter->drawText(QPointF(text.left(), y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
    painter->restore();
}
