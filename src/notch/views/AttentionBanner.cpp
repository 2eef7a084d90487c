/*
 * Shows the first waiting task with its two actions. All data comes in through setTasks, called by
 * the constructor, the host and the second tick, and an empty list hides the banner. The button
 * handlers read the list at the moment of the press, so they act on the task now shown and not on
 * the one from construction. Layout margins and painted frame both follow the side padding, so
 * setFlush renews both.
 */
#include "AttentionBanner.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/SecondTick.h"
#include "core/Text.h"
#include "notch/AttentionModel.h"
#include "notch/Inbox.h"
#include "notch/ReviewSheetModel.h"
#include "notch/views/ReviewSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kOuterSide = 18;
constexpr int kOuterBelow = 14;
constexpr int kInner = 14;
constexpr qreal kRadius = 12;

QColor lime(qreal alpha)
{
    QColor color = Brand::lime;
    color.setAlphaF(float(alpha));
    return color;
}
}

AttentionBanner::AttentionBanner(const QList<PipelineTask>& tasks, QWidget* parent)
    : QWidget(parent), side(kOuterSide), headline(BrandText::label({}, Brand::font(13.5, QFont::Bold), Brand::text)),
      line(BrandText::label({}, Brand::font(12), BrandText::secondary())), accept(new QPushButton)
{
    setObjectName(QStringLiteral("attentionBanner"));
    auto* row = new QHBoxLayout(this);
    row->setSpacing(14);
    auto* hand = new QLabel;
    hand->setPixmap(Symbols::icon(u"hand.point.right.fill"_symbol, 18, Brand::lime).pixmap(18, 18));
    row->addWidget(hand);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    headline->setObjectName(QStringLiteral("headline"));
    headline->setWordWrap(true);
    line->setObjectName(QStringLiteral("line"));
    line->setWordWrap(true);
    texts->addWidget(headline);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    auto* look = new BrandPrimaryButton(QStringLiteral("Ansehen"));
    look->setObjectName(QStringLiteral("open"));
    connect(look, &QPushButton::clicked, this, [this] {
        // The pointer clears itself when the sheet is destroyed: while one is open further presses
        // do nothing, afterwards a press opens a new one.
        if (!waiting.isEmpty() && !sheet)
            sheet = ReviewSheet::open(waiting.first(), this);
    });
    row->addWidget(look);
    accept->setObjectName(QStringLiteral("accept"));
    connect(accept, &QPushButton::clicked, this, [this] {
        if (!waiting.isEmpty())
            ReviewSheetModel::accept(waiting.first());
    });
    row->addWidget(accept);
    place();
    // The checking line ends by the clock alone.
    connect(&SecondTick::shared(), &SecondTick::tick, this, [this] { setTasks(waiting); });
    SecondTick::shared().listen(this);
    setTasks(tasks);
}

void AttentionBanner::setTasks(const QList<PipelineTask>& tasks)
{
    // On a tick the argument is this very list; assigning a QList to itself changes nothing, so
    // that call only renews the texts.
    waiting = tasks;
    setVisible(!tasks.isEmpty());
    // Nothing below may run without a task, since first() needs a list that isn't empty.
    if (tasks.isEmpty())
        return;
    const PipelineTask& first = tasks.first();
    headline->setText(AttentionModel::headline(tasks));
    line->setText(AttentionModel::bannerLine(first, QDateTime::currentDateTimeUtc()));
    accept->setText(ReviewSheetModel::acceptLabel(first));
    accept->setToolTip(Text::verbatim(Inbox::after(first)));
}

void AttentionBanner::setFlush(bool flush)
{
    side = flush ? 0 : kOuterSide;
    place();
    update();
}

void AttentionBanner::place()
{
    // The content sits 14 inside the painted frame, not the widget: normally 18 + 14 = 32 at the
    // sides, flush only 14, and 14 + 14 = 28 below, where the outer gap lies.
    layout()->setContentsMargins(side + kInner, kInner, side + kInner, kOuterBelow + kInner);
}

void AttentionBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves the outer padding unpainted, with the same values place uses; the extra half pixel
    // keeps the 1-wide outline sharp and unclipped.
    const QRectF box = QRectF(rect()).adjusted(side + 0.5, 0.5, -side - 0.5, -kOuterBelow - 0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(shape, lime(0.08));
    painter.setPen(QPen(lime(0.6), 1));
    painter.drawPath(shape);
}
