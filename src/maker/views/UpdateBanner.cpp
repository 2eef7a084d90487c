/*
 * Lays out one card row of icon, text column and button, and fills it from one feed item at a
 * time. setItem keeps a copy of the item besides setting the labels, and a click emits that copy.
 */
#include "UpdateBanner.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "maker/FeedPageModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

UpdateBanner::UpdateBanner(QWidget* parent)
    : BrandCard(parent, true)
    , title(BrandText::label({}, Brand::font(13.5, QFont::Bold), Brand::text))
    , summary(BrandText::label({}, Brand::font(11.5), Brand::subtle))
    , download(new BrandPrimaryButton(QStringLiteral("Herunterladen")))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    auto* symbol = new QLabel;
    symbol->setPixmap(Symbols::icon(u"arrow.down.circle.fill"_symbol, 22, Brand::lime).pixmap(22, 22));
    row->addWidget(symbol);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(title);
    summary->setWordWrap(true);
    // With word wrap on, a long summary would make the card grow; the cap is two line spacings of
    // the label's own font.
    summary->setMaximumHeight(QFontMetrics(summary->font()).lineSpacing() * 2);
    column->addWidget(summary);
    row->addLayout(column, 1);
    row->addWidget(download);
    // The lambda reads shown at click time, so this one connection also serves items set later.
    connect(download, &QPushButton::clicked, this, [this] { Q_EMIT downloadClicked(shown); });
}

void UpdateBanner::setItem(const FeedItem& item)
{
    shown = item;
    title->setText(FeedPageModel::updateHeadline(item));
    summary->setText(item.summary);
}

QString UpdateBanner::headline() const
{
    return title->text();
}
