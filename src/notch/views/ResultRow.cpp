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
#include <QPushButton>
#include <QVBoxLayout>

ResultRow::ResultRow(const PipelineTask& task, std::function<void()> open, QWidget* parent)
    : BrandCard(parent), title(BrandText::label({}, Brand::font(13, QFont::Medium), Brand::text)),
      line(BrandText::label({}, Brand::font(11.5), BrandText::secondary())), accept(new QPushButton)
{
    setObjectName(QStringLiteral("resultRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 9, 12, 9);
    row->setSpacing(12);
    auto* eye = new QLabel;
    eye->setFixedWidth(20);
    eye->setAlignment(Qt::AlignCenter);
    eye->setPixmap(Symbols::icon(QStringLiteral("eye"), 15, Brand::lime).pixmap(15, 15));
    row->addWidget(eye);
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
    connect(look, &QPushButton::clicked, this, [open = std::move(open)] { open(); });
    row->addWidget(look);
    accept->setObjectName(QStringLiteral("accept"));
    accept->setFont(Brand::font(11.5));
    connect(accept, &QPushButton::clicked, this, [this] { ReviewSheetModel::accept(shown); });
    row->addWidget(accept);
    setTask(task);
}

void ResultRow::setTask(const PipelineTask& task)
{
    shown = task;
    title->setText(task.title);
    title->setToolTip(Text::verbatim(task.title));
    line->setText(AttentionModel::rowLine(task, QDateTime::currentDateTimeUtc()));
    accept->setText(ReviewSheetModel::acceptLabel(task));
    accept->setToolTip(Text::verbatim(Inbox::after(task)));
}
