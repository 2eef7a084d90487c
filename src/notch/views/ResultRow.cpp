/*
 * Lays out an inbox row with a painted eye, two lines of text and two buttons. The constructor
 * builds the widgets once and ends in setTask(), which fills in the texts and can be called again
 * for a newer state of the task.
 */
#include "ResultRow.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "core/Text.h"
#include "notch/AttentionModel.h"
#include "notch/Inbox.h"
#include "notch/ReviewSheetModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kPadX = 12, kPadY = 9, kSpacing = 12, kEyeWidth = 20;
}

ResultRow::ResultRow(const PipelineTask& task, std::function<void()> open, QWidget* parent)
    : BrandCard(parent), title(BrandText::label({}, Brand::font(13, QFont::Medium), Brand::text)),
      line(BrandText::label({}, Brand::font(11.5), BrandText::secondary())), accept(new QPushButton)
{
    setObjectName(QStringLiteral("resultRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadX, kPadY, kPadX, kPadY);
    row->setSpacing(kSpacing);
    // The eye is painted: a page holds hundreds of rows, and a label each costs more than a card.
    row->addSpacing(kEyeWidth + kSpacing);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    title->setObjectName(QStringLiteral("title"));
    // One line: a long title is cut at the row's width instead of widening it.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->setObjectName(QStringLiteral("line"));
    texts->addWidget(title);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    auto* look = new BrandPrimaryButton(QStringLiteral("Ansehen"));
    look->setObjectName(QStringLiteral("open"));
    look->setCompact(true);
    // The caller must pass a callable: an empty std::function throws when the button is pressed.
    connect(look, &QPushButton::clicked, this, [open = std::move(open)] { open(); });
    row->addWidget(look);
    accept->setObjectName(QStringLiteral("accept"));
    accept->setFont(Brand::font(11.5));
    // `shown` is read at the click, so after a setTask() the button accepts the newer task without
    // a new connection.
    connect(accept, &QPushButton::clicked, this, [this] { ReviewSheetModel::accept(shown); });
    row->addWidget(accept);
    setTask(task);
}

void ResultRow::paintEvent(QPaintEvent* event)
{
    BrandCard::paintEvent(event);
    QPainter painter(this);
    // Lies in the space the layout keeps free at the left, with the same padding. In a row 50 high
    // the column is 32 high and starts at y 9, with the eye in its middle.
    const QRect column(kPadX, kPadY, kEyeWidth, height() - 2 * kPadY);
    style()->drawItemPixmap(&painter, column, Qt::AlignCenter,
                            Symbols::icon(u"eye"_symbol, 15, Brand::lime).pixmap(15, 15));
}

void ResultRow::setTask(const PipelineTask& task)
{
    shown = task;
    title->setText(task.title);
    // The label may be cut at the row's width, so the tooltip carries the title too.
    title->setToolTip(Text::verbatim(task.title));
    // The time goes in as of this call; the line ages until setTask() is called again.
    line->setText(AttentionModel::rowLine(task, QDateTime::currentDateTimeUtc()));
    accept->setText(ReviewSheetModel::acceptLabel(task));
    accept->setToolTip(Text::verbatim(Inbox::after(task)));
}
