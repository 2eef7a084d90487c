/*
 * Lays out the card of a scan and keeps it in step with two models made from the same run. The
 * progress model drives title, bar, texts and buttons through update(); the thumbnail model feeds
 * the grid, whose geometry layoutGrid() works out again on new rows, a reset or a new size. Clicks
 * go back to the progress model through trigger(), and its request to show the result is passed on
 * as this card's own signal.
 */
#include "ScanProgressView.h"

#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "funnelscan/FunnelScanRun.h"
#include "funnelscan/ScanProgressModel.h"
#include "funnelscan/ScanThumbsModel.h"
#include "funnelscan/views/ScanThumbDelegate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ScanProgressView::ScanProgressView(FunnelScanRun& run, QWidget* parent)
    : BrandCard(parent), progress(new ScanProgressModel(run, this)), thumbs(new ScanThumbsModel(run, this)),
      delegate(new ScanThumbDelegate(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    title = BrandText::label(QString(), Brand::font(15, QFont::Bold), Brand::text);
    titleRow->addWidget(title);
    titleRow->addStretch();
    buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(8);
    titleRow->addLayout(buttonRow);
    column->addLayout(titleRow);

    bar = new QProgressBar;
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                      "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                           .arg(Brand::border.name(), Brand::lime.name()));
    column->addWidget(bar);

    auto* stepRow = new QHBoxLayout;
    stepRow->setSpacing(10);
    stepLine = BrandText::label(QString(), Brand::mono(11), Brand::subtle);
    message = BrandText::label(QString(), Brand::font(12), Brand::muted);
    // Ignored lets the label be narrower than its text, so a long message cannot widen the card;
    // update() then cuts the text to the width it got.
    message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stepRow->addWidget(stepLine);
    stepRow->addWidget(message, 1);
    column->addLayout(stepRow);

    closingRow = new QWidget;
    auto* closing = new QHBoxLayout(closingRow);
    closing->setContentsMargins(0, 0, 0, 0);
    closing->setSpacing(6);
    closingIcon = new QLabel;
    closingText = BrandText::label(QString(), Brand::font(12.5), Brand::lime);
    closingText->setWordWrap(true);
    chromeButton = new QPushButton(QStringLiteral("Chrome laden"));
    chromeButton->setFont(Brand::font(11));
    connect(chromeButton, &QPushButton::clicked, this,
            [this] { progress->trigger(ScanProgressModel::Action::loadChrome); });
    closing->addWidget(closingIcon, 0, Qt::AlignTop);
    closing->addWidget(closingText, 1, Qt::AlignTop);
    closing->addWidget(chromeButton, 0, Qt::AlignTop);
    column->addWidget(closingRow);

    grid = new QListView;
    grid->setModel(thumbs);
    grid->setItemDelegate(delegate);
    grid->setViewMode(QListView::IconMode);
    grid->setFlow(QListView::LeftToRight);
    grid->setWrapping(true);
    grid->setResizeMode(QListView::Adjust);
    grid->setMovement(QListView::Static);
    grid->setUniformItemSizes(true);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->viewport()->setAutoFillBackground(false);
    grid->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    column->addWidget(grid);
    grid->installEventFilter(this);

    connect(progress, &ScanProgressModel::changed, this, &ScanProgressView::update);
    connect(progress, &ScanProgressModel::showResultRequested, this, &ScanProgressView::showResult);
    connect(thumbs, &QAbstractItemModel::rowsInserted, this, &ScanProgressView::layoutGrid);
    connect(thumbs, &QAbstractItemModel::modelReset, this, &ScanProgressView::layoutGrid);
    update();
}

// isHidden() asks about the button's own flag. isVisible() would also be false while the page
// around it is not on screen.
QList<QPushButton*> ScanProgressView::visibleButtons() const
{
    QList<QPushButton*> shown = buttons;
    if (!chromeButton->isHidden())
        shown.append(chromeButton);
    return shown;
}

// Also runs on each resize, because the message is cut to the label's present width. It hides
// QWidget::update(), so a plain call here does not request a repaint.
void ScanProgressView::update()
{
    setHighlight(progress->highlighted());
    title->setText(progress->title());
    rebuildButtons();
    // Range first: a progress bar ignores a value outside its current range. A maximum of 0 turns
    // it into a busy bar.
    bar->setRange(0, progress->barMaximum());
    bar->setValue(progress->barValue());
    stepLine->setText(progress->stepLine());
    // A label squeezed to 12 px still gets its text cut for 40.
    message->setText(message->fontMetrics().elidedText(progress->run().message(), Qt::ElideRight,
                                                        std::max(message->width(), 40)));
    closingRow->setVisible(progress->showsClosing());
    if (progress->showsClosing()) {
        const QColor color = progress->closingIsSuccess() ? Brand::lime : Brand::amber;
        closingIcon->setPixmap(Symbols::icon(progress->closingSymbol(), 14, color).pixmap(14, 14));
        closingText->setText(progress->run().finalMessage().value_or(QString()));
        BrandText::setColor(closingText, color);
    }
    chromeButton->setVisible(progress->closingButton().has_value());
}

// Keeps the present buttons when count, texts and enabled states match, so focus and a press in
// progress survive an update. Action and primary look are not compared: they have to follow from
// the text.
void ScanProgressView::rebuildButtons()
{
    const QList<ScanProgressModel::Button> wanted = progress->buttons();
    if (wanted.size() == buttons.size()
        && std::equal(wanted.begin(), wanted.end(), buttons.begin(), [](const auto& spec, QPushButton* shown) {
               return spec.text == shown->text() && spec.enabled == shown->isEnabled();
           }))
        return;
    // A button may be the one whose click got us here: let it finish first.
    for (QPushButton* old : std::exchange(buttons, {})) {
        buttonRow->removeWidget(old);
        // Deletion waits for the event loop, so the old button is hidden now to keep it from
        // showing beside its successors. std::exchange() has already emptied the member list for
        // the new ones.
        old->hide();
        old->deleteLater();
    }
    for (const ScanProgressModel::Button& spec : wanted) {
        QPushButton* button = spec.primary ? new BrandPrimaryButton(spec.text) : new QPushButton(spec.text);
        button->setEnabled(spec.enabled);
        connect(button, &QPushButton::clicked, this, [this, action = spec.action] { progress->trigger(action); });
        buttonRow->addWidget(button);
        buttons.append(button);
    }
}

void ScanProgressView::resizeEvent(QResizeEvent* event)
{
    BrandCard::resizeEvent(event);
    update();
}

// The grid is only watched here: its resize triggers a new layout, and the event then goes on to
// the base class.
bool ScanProgressView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid && event->type() == QEvent::Resize)
        layoutGrid();
    return BrandCard::eventFilter(watched, event);
}

// Columns of at least 150 px share the width; the grid is as tall as its rows, never scrolls.
// The view wraps when a whole grid cell no longer fits, so the last column's gap is shared out.
void ScanProgressView::layoutGrid()
{
    const int width = std::max(grid->viewport()->width(), ScanThumbDelegate::kMinWidth);
    const int gap = ScanThumbDelegate::kGap;
    // Worked for a minimum of 150 and an assumed gap of 10 at width 640: 650 / 160 gives 4
    // columns, (640 - 10) / 4 a slot of 157, and 157 - 30 / 4 a cell of 150. The 3 gaps between 4
    // cells are thus shared by 4 slots.
    const int columns = std::max(1, (width + gap) / (ScanThumbDelegate::kMinWidth + gap));
    const int slot = (width - gap) / columns; // the view keeps some slack at the right edge
    const int cellWidth = slot - gap * (columns - 1) / columns;
    delegate->setCellWidth(cellWidth);
    // The gap is already part of the grid size, so the view must not add its own.
    grid->setSpacing(0);
    grid->setGridSize(QSize(slot, ScanThumbDelegate::cellHeight() + gap));
    // Thumbnails are asked for in device pixels: at a ratio of 2 a cell 150 wide wants 300.
    thumbs->setImageSize(QSize(cellWidth, ScanThumbDelegate::kImageHeight) * devicePixelRatio());
    // Rounds up: 9 pages in 4 columns are (9 + 3) / 4 = 3 rows. 0 pages give 0 rows, and the grid
    // is hidden until a later call finds some.
    const int rows = (thumbs->rowCount() + columns - 1) / columns;
    grid->setFixedHeight(rows * (ScanThumbDelegate::cellHeight() + gap));
    grid->setVisible(rows > 0);
}
