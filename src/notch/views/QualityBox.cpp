/*
 * Fills a group box from QualityBoxModel and hides it when neither a summary, a verdict nor a shot
 * is left. refresh() sets the texts, rebuilds the tiles, fits the summary's height and ends in
 * dropUnreadable(), which settles `content` and the box's visibility. The cache's decoded signal
 * runs dropUnreadable() again, so a tile can disappear some time after it was added.
 */
#include "QualityBox.h"
#include "ScreenshotTile.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "notch/QualityBoxModel.h"
#include "funnel/ScreenshotCache.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kSummaryMaxHeight = 110;
constexpr int kRowSpacing = 8;
constexpr int kShotSpacing = 10;

QLabel* selectableText()
{
    auto* label = BrandText::label(QString(), Brand::font(11.5), Brand::text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
}

QualityBox::QualityBox(const PipelineTask& task, const Project& project, QWidget* parent)
    : QGroupBox(QualityBoxModel::title, parent), task(task), project(project), summary(selectableText()),
      summaryScroll(new QScrollArea), verdict(selectableText()), shotRow(new QWidget)
{
    setFont(Brand::font(13, QFont::DemiBold));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(kRowSpacing);
    summaryScroll->setWidget(summary);
    summaryScroll->setWidgetResizable(true);
    summaryScroll->setFrameShape(QFrame::NoFrame);
    summaryScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summaryScroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() turns this on for its widget, so it is turned off after that call,
    // not before.
    summary->setAutoFillBackground(false);
    column->addWidget(summaryScroll);
    column->addWidget(verdict);
    auto* shots = new QHBoxLayout(shotRow);
    shots->setContentsMargins(0, 0, 0, 0);
    shots->setSpacing(kShotSpacing);
    // The stretch stays the last item: tiles are inserted before it and so keep to the left.
    shots->addStretch();
    column->addWidget(shotRow);
    connect(&ScreenshotCache::shared(), &ScreenshotCache::decoded, this, &QualityBox::dropUnreadable);
    refresh();
}

void QualityBox::refresh()
{
    const auto checkSummary = QualityBoxModel::checkSummary(task);
    const auto verdictText = QualityBoxModel::verdict(task);
    summary->setText(checkSummary.value_or(QString()));
    summaryScroll->setVisible(checkSummary.has_value());
    verdict->setText(verdictText.value_or(QString()));
    verdict->setVisible(verdictText.has_value());
    showScreenshots(QualityBoxModel::screenshots(task, project));
    fitSummary();
    dropUnreadable();
}

void QualityBox::dropUnreadable()
{
    // Loops over a copy of the list, because removeOne() changes shownTiles on the way.
    for (ScreenshotTile* tile : QList(shownTiles)) {
        const auto picture = tile->image(devicePixelRatioF());
        // A tile without a value stays, as its picture may still come; only a picture that is
        // there but null removes it.
        if (picture && picture->isNull()) {
            shownTiles.removeOne(tile);
            delete tile;
        }
    }
    shotRow->setVisible(!shownTiles.isEmpty());
    // Asks the texts and the list, not isVisible(), which is false for every child while the box
    // itself is hidden.
    content = !summary->text().isEmpty() || !verdict->text().isEmpty() || !shownTiles.isEmpty();
    // Shown again only where it hid itself: made without a parent, showing would open a window.
    if (!content)
        hide();
    else if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))
        show();
}

void QualityBox::showScreenshots(const QStringList& paths)
{
    // Deleting a tile also takes it out of the layout.
    for (ScreenshotTile* old : std::as_const(shownTiles))
        delete old;
    shownTiles.clear();
    auto* shots = static_cast<QHBoxLayout*>(shotRow->layout());
    for (const QString& path : paths) {
        auto* tile = new ScreenshotTile(path, shotRow);
        shots->insertWidget(int(shownTiles.size()), tile, 0, Qt::AlignTop);
        shownTiles.append(tile);
    }
}

void QualityBox::fitSummary()
{
    // As high as the text, up to the limit; longer text scrolls.
    if (summary->text().isEmpty())
        return;
    const int width = summaryScroll->viewport()->width();
    // Before the first layout the viewport may have no width, so the label's own hint stands in. A
    // text 40 high gives an area of 40, one of 300 gives 110.
    const int textHeight = summary->heightForWidth(width > 0 ? width : summary->sizeHint().width());
    summaryScroll->setFixedHeight(qBound(0, textHeight, kSummaryMaxHeight));
}

void QualityBox::showEvent(QShowEvent* event)
{
    QGroupBox::showEvent(event);
    refresh();
}

void QualityBox::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    // Another width wraps the text differently, so the height has to be worked out again.
    fitSummary();
}
