/*
 * Draws a run as two lines of text and computes the height they need. The view asks sizeHint for
 * the height and then calls paint, which fetches the run by row number from the model. Both take
 * their measures from the same fonts and spacing constants, so a change to one line's font or gap
 * must reach both methods or the text no longer fits its row.
 */
#include "RunRow.h"
#include "RunStateDot.h"
#include "runs/RunRowsModel.h"
#include "runs/RunWindowModel.h"
#include "ui/Brand.h"
#include "agents/views/AgentTag.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kPadX = 10;
constexpr qreal kPadY = 6;
constexpr qreal kSpacing = 6;
constexpr qreal kLineGap = 2;

QFont folderFont() { return Brand::font(12.5, QFont::DemiBold); }
QFont timeFont() { return Brand::font(10.5); }
QFont titleFont() { return Brand::font(11.5); }

qreal lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}
}

RunRow::RunRow(const RunRowsModel& model, QObject* parent) : QStyledItemDelegate(parent), model(model) {}

QSize RunRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The padding counts twice, above and below, and the sum is rounded up so that a fractional
    // font height does not cut the title.
    const qreal height = 2 * kPadY + lineHeight(folderFont()) + kLineGap + lineHeight(titleFont());
    return {option.rect.width(), int(std::ceil(height))};
}

void RunRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto run = model.run(index.row());
    if (!run)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(option.rect).adjusted(4, 1, -4, -1);
    if (option.state & QStyle::State_Selected) {
        QPainterPath shape;
        shape.addRoundedRect(row, 7, 7);
        QColor fill = Brand::lime;
        fill.setAlphaF(0.14f);
        painter->fillPath(shape, fill);
    }
    // The highlight already took 4 points at the sides and 1 above and below, so this adds the
    // rest: 4 + 6 = kPadX and 1 + 5 = kPadY from the edge of the item, as sizeHint assumes.
    const QRectF inner = row.adjusted(kPadX - 4, kPadY - 1, -(kPadX - 4), -(kPadY - 1));
    const qreal firstHeight = lineHeight(folderFont());
    const qreal centerY = inner.top() + firstHeight / 2;

    RunStateDot::paint(*painter, QPointF(inner.left() + RunStateDot::kSize / 2, centerY), run->state,
                       QDateTime::currentMSecsSinceEpoch());
    const QString time = QLocale().toString(run->started.toLocalTime().time(), QStringLiteral("HH:mm"));
    const qreal timeWidth = QFontMetricsF(timeFont()).horizontalAdvance(time);
    const QSizeF tag = AgentTag::size(run->agent, false);
    const qreal nameLeft = inner.left() + RunStateDot::kSize + kSpacing;
    // Time and tag keep their full width and the name gets what is left. In a row 270 wide with a
    // time of 30 and a tag of 40, it is 260 - 30 - 6 - 40 - 6 - 24 = 154.
    const qreal nameRoom = inner.right() - timeWidth - kSpacing - tag.width() - kSpacing - nameLeft;
    const QString name = QFontMetricsF(folderFont()).elidedText(RunWindowModel::folderName(*run), Qt::ElideRight, nameRoom);

    painter->setFont(folderFont());
    painter->setPen(Brand::text);
    const QRectF nameBox(nameLeft, inner.top(), nameRoom, firstHeight);
    painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, name);
    // Measured after eliding, so the tag follows a short name directly instead of standing at the
    // end of the name's room.
    const qreal nameWidth = QFontMetricsF(folderFont()).horizontalAdvance(name);
    AgentTag::paint(*painter, nameLeft + nameWidth + kSpacing, centerY, run->agent, false);
    painter->setFont(timeFont());
    painter->setPen(Brand::subtle);
    painter->drawText(QRectF(inner.right() - timeWidth, inner.top(), timeWidth, firstHeight), Qt::AlignRight | Qt::AlignVCenter,
                      time);

    // The pen is still the subtle one of the time, which the title shares.
    painter->setFont(titleFont());
    const QRectF titleBox(inner.left(), inner.top() + firstHeight + kLineGap, inner.width(), lineHeight(titleFont()));
    painter->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(titleFont()).elidedText(run->title, Qt::ElideRight, titleBox.width()));
    painter->restore();
}
