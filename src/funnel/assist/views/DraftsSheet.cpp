/*
 * Lays out a fixed frame once and lets refresh() fill it from the model at the start and after
 * each change. The cards are replaced only when the list of draft numbers differs; their buttons
 * and pictures are updated every time. A picture comes from the shared ScreenshotCache, either at
 * once or later, when its `decoded` signal leads back to showPicture(). Skipping or a successful
 * take accepts the dialog, while the close button rejects it.
 */
#include "DraftsSheet.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandText.h"
#include "funnel/ScreenshotCache.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kPadding = 20;
constexpr int kSpacing = 14;
constexpr int kCardSpacing = 8;
constexpr QSize kPicture{360, 330};
constexpr qreal kRadius = 8;

// The picture cut to the frame with rounded corners and a thin outline, drawn once.
QPixmap framed(const QImage& image, qreal scale)
{
    // At scale 2 the pixmap has 720 × 660 device pixels. With the ratio set next, the drawing
    // below still counts in 360 × 330 logical units.
    QPixmap pixmap(kPicture * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is 1 wide and centred on its path, so the path is moved in by half of that: it
    // runs from 0.5 to 359.5 across and the line stays inside the pixmap.
    const QRectF frame = QRectF(QPointF(0, 0), QSizeF(kPicture)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath rounded;
    rounded.addRoundedRect(frame, kRadius, kRadius);
    painter.setClipPath(rounded);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(kPicture)), image);
    // The clip runs along the middle of the outline and would cut off its outer half.
    painter.setClipping(false);
    painter.setPen(QPen(Brand::border, 1));
    painter.drawPath(rounded);
    return pixmap;
}

QString placeholderStyle()
{
    // The text colour is written with its alpha, which a plain name() would leave out.
    return QStringLiteral("QLabel { background: %1; border-radius: %2px; color: %3; }")
        .arg(Brand::card.name())
        .arg(int(kRadius))
        .arg(BrandText::secondary().name(QColor::HexArgb));
}
}

// A window-modal dialog blocks the window of its parent, so a nested widget is replaced by its
// top-level window. The widgets made here have no parent yet; the layouts below bring them into
// the dialog.
DraftsSheet::DraftsSheet(const Project& project, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m(project), busy(BrandText::busyIndicator()),
      statusText(BrandText::label(QString(), Brand::font(12.5), Brand::text)), gallery(new QScrollArea),
      cardRow(new QHBoxLayout), skip(new QPushButton(DraftsSheetModel::skipTitle)), draw(new BrandPrimaryButton(QString()))
{
    setWindowTitle(DraftsSheetModel::title);
    setWindowModality(Qt::WindowModal);
    BrandStyle::applyRoot(this);
    setFixedSize(kWidth, kHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    auto* header = new QHBoxLayout;
    header->addWidget(BrandText::label(DraftsSheetModel::title, Brand::font(18, QFont::Bold), Brand::text));
    header->addStretch();
    auto* close = new QToolButton;
    close->setAutoRaise(true);
    close->setIcon(Symbols::icon(u"xmark"_symbol, 14, Brand::text));
    close->setToolTip(QStringLiteral("Schließen"));
    header->addWidget(close);
    column->addLayout(header);

    auto* line = BrandText::label(DraftsSheetModel::line, Brand::font(12.5), BrandText::secondary());
    line->setWordWrap(true);
    column->addWidget(line);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    statusRow->addWidget(busy);
    statusText->setWordWrap(true);
    statusRow->addWidget(statusText, 1);
    column->addLayout(statusRow);

    auto* strip = new QWidget;
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(kSpacing);
    cardRow->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    strip->setLayout(cardRow);
    gallery->setWidget(strip);
    gallery->setWidgetResizable(true);
    gallery->setFrameShape(QFrame::NoFrame);
    gallery->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Inside the padding 780 - 2 * 20 = 740 are left. Two cards need 2 * 360 + 14 = 734 and fit;
    // three need 1108, so the strip scrolls sideways.
    gallery->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The gallery and the space below it in one place, so a hidden gallery leaves no gap twice.
    auto* middle = new QWidget;
    auto* middleColumn = new QVBoxLayout(middle);
    middleColumn->setContentsMargins(0, 0, 0, 0);
    middleColumn->addWidget(gallery);
    middleColumn->addStretch();
    column->addWidget(middle, 1);

    auto* footer = new QHBoxLayout;
    skip->setFont(Brand::font(13));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one of them. The same is done for the other push buttons, those of the cards included.
    skip->setAutoDefault(false);
    draw->setAutoDefault(false);
    draw->setCompact(true);
    footer->addWidget(skip);
    footer->addStretch();
    footer->addWidget(draw);
    column->addLayout(footer);

    // Escape rejects the dialog as well.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(skip, &QPushButton::clicked, this, [this] {
        m.skip();
        accept();
    });
    connect(draw, &QPushButton::clicked, &m, &DraftsSheetModel::draw);
    connect(&m, &DraftsSheetModel::changed, this, &DraftsSheet::refresh);
    // The cache is shared, so the signal may name a picture that no card here shows. Only cards
    // whose current path matches are redrawn.
    connect(&ScreenshotCache::shared(), &ScreenshotCache::decoded, this, [this](const QString& path) {
        for (const Card& card : std::as_const(cards))
            if (m.picture(card.number) == path)
                showPicture(card);
    });
    refresh();
}

DraftsSheet* DraftsSheet::open(const Project& project, QWidget* parent)
{
    auto* sheet = new DraftsSheet(project, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The static open() hides the one of QDialog, hence the qualified call. It returns at once,
    // and the sheet deletes itself on closing, so the returned pointer is good only until then.
    sheet->QDialog::open();
    return sheet;
}

QList<QPushButton*> DraftsSheet::takeButtons() const
{
    // The pointers hold until showGallery() makes the cards anew; after that they have to be
    // fetched again.
    QList<QPushButton*> buttons;
    for (const Card& card : cards)
        buttons.append(card.take);
    return buttons;
}

QList<QLabel*> DraftsSheet::pictures() const
{
    QList<QLabel*> labels;
    for (const Card& card : cards)
        labels.append(card.picture);
    return labels;
}

void DraftsSheet::refresh()
{
    showStatus();
    showGallery();
    // No title means there is nothing to draw now, so the button is hidden.
    const auto title = m.drawTitle();
    draw->setVisible(title.has_value());
    draw->setText(title.value_or(QString()));
}

void DraftsSheet::showStatus()
{
    const DraftsSheetModel::Status status = m.status();
    busy->setVisible(status.tone == DraftsSheetModel::Tone::busy);
    statusText->setVisible(status.tone != DraftsSheetModel::Tone::none);
    statusText->setText(status.text);
    BrandText::setColor(statusText, status.tone == DraftsSheetModel::Tone::warning ? Brand::amber : Brand::text);
}

void DraftsSheet::showGallery()
{
    const bool shown = m.galleryShown();
    gallery->setVisible(shown);
    // A hidden gallery counts as having no drafts, so its old cards are removed too.
    const QList<int> numbers = shown ? m.drafts() : QList<int>();
    QList<int> have;
    for (const Card& card : std::as_const(cards))
        have.append(card.number);
    // Order counts as well: going from 1, 2 to 1, 2, 3 replaces all cards instead of adding one.
    if (have != numbers) {
        // takeAt() gives up the layout item but leaves the widget alive, so both are deleted. It
        // returns null once the row is empty, which ends the loop.
        while (QLayoutItem* item = cardRow->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        cards.clear();
        for (int number : numbers)
            cardRow->addWidget(makeCard(number));
        // Whole cards with the scroll bar below them, never cut.
        gallery->setFixedHeight(gallery->widget()->sizeHint().height() + gallery->horizontalScrollBar()->sizeHint().height());
    }
    // Done on every refresh, since taking may become possible and a picture may change while the
    // draft numbers stay the same.
    const bool canTake = m.canTake();
    for (const Card& card : std::as_const(cards)) {
        card.take->setEnabled(canTake);
        showPicture(card);
    }
}

// Returns the card without a parent; adding it to the row puts it into the strip. It also enters
// the card into `cards`, so that list keeps the draft order.
QWidget* DraftsSheet::makeCard(int number)
{
    auto* card = new QWidget;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kCardSpacing);
    auto* picture = new QLabel;
    picture->setFixedSize(kPicture);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFont(Brand::font(12.5));
    column->addWidget(picture);

    auto* row = new QHBoxLayout;
    auto* view = new QPushButton(DraftsSheetModel::viewTitle);
    view->setFont(Brand::font(12));
    view->setAutoDefault(false);
    row->addWidget(view);
    row->addStretch();
    auto* take = new BrandPrimaryButton(DraftsSheetModel::takeTitle(number));
    take->setCompact(true);
    take->setAutoDefault(false);
    row->addWidget(take);
    column->addLayout(row);
    column->addStretch();
    card->setFixedWidth(kPicture.width());

    connect(view, &QPushButton::clicked, this, [this, number] { m.view(number); });
    connect(take, &QPushButton::clicked, this, [this, number] {
        // A failed take leaves the sheet open.
        if (m.take(number))
            accept();
    });
    cards.append({number, picture, take});
    return card;
}

void DraftsSheet::showPicture(const Card& card)
{
    const qreal scale = devicePixelRatioF();
    // Asked for in device pixels, to stay sharp on dense screens. There are three answers: no
    // value while decoding, a null image when there is no picture, else the image to show.
    const auto image = ScreenshotCache::shared().image(m.picture(card.number), kPicture * scale);
    if (image && !image->isNull()) {
        card.picture->setText(QString());
        // Removes the placeholder's background, which would otherwise stay behind the rounded
        // corners.
        card.picture->setStyleSheet(QString());
        card.picture->setPixmap(framed(*image, scale));
        return;
    }
    // Still decoding: the plain card; no picture at all: the card says so.
    card.picture->setPixmap(QPixmap());
    card.picture->setStyleSheet(placeholderStyle());
    // The text is set last because a label holds either a pixmap or a text, and setting a pixmap
    // clears the text.
    card.picture->setText(image ? DraftsSheetModel::noPicture : QString());
}
