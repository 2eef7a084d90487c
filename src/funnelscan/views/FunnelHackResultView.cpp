/*
 * Builds the whole result page of one scan in the constructor: title row, action buttons, funnel
 * map, design values, technology chips and footnote. Texts, order and actions come from
 * ScanResultPresenter, and the code here turns them into widgets. Thumbnails are the exception to
 * the one-time build: they are loaded through WaitPool and appear in their cards later. Clicking a
 * card opens the step's detail in a sheet, and "Zurück" only emits closeRequested, leaving the
 * closing to whoever listens.
 */
#include "FunnelHackResultView.h"
#include "ScanStepDetail.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/SheetDialog.h"
#include "core/WaitPool.h"
#include "ui/views/FBSection.h"
#include "ui/views/FlowLayout.h"
#include "ui/views/SecondaryButton.h"
#include "funnelscan/ScanResultPresenter.h"
#include "platform/DesktopOpener.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace P = ScanResultPresenter;

namespace {
// The image cut to fill `size`, with rounded corners; null when it does not load.
QImage thumbnail(const QString& path, QSize size)
{
    QImageReader reader(path);
    const QSize full = reader.size();
    // Scaling while reading saves decoding at full size: 1600x800 for a 150x94 box is read at
    // 188x94. If the reader cannot tell the size beforehand, the image is read unscaled and only
    // cut.
    if (full.isValid())
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatioByExpanding));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), size), 6, 6);
    painter.setClipPath(clip);
    // The offset is negative on the side that sticks out, so both edges lose the same: (150 - 188)
    // / 2 puts the image at -19. The clip path rounds the corners, and what lies outside it stays
    // transparent.
    painter.drawImage(QPointF((size.width() - image.width()) / 2.0, (size.height() - image.height()) / 2.0), image);
    return out;
}

// Returns at once with a hidden label; the picture follows when the pool has decoded it. The work
// step gets copies of path and size and touches no widget, since widgets and pixmaps belong to the
// main thread.
QLabel* thumbLabel(const std::optional<QString>& path, QSize size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Hidden widgets take no room in a layout, so a step without a screenshot, or with one that
    // does not load, shows no gap.
    label->hide();
    if (path)
        WaitPool::run(
            label, [file = *path, size] { return thumbnail(file, size); },
            [label](const QImage& image) {
                if (!image.isNull()) {
                    label->setPixmap(QPixmap::fromImage(image));
                    label->show();
                }
            });
    return label;
}

// A swatch or a role dot, filled with a colour code's colour.
QLabel* colourShape(const QString& code, QSize size, qreal radius, QWidget* parent)
{
    // Twice the pixels at a device pixel ratio of 2 keep the shape sharp on dense screens while
    // the painting below still uses logical units: a 52x34 swatch has 104x68 pixels.
    QPixmap pixmap(size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Brand::border, 1));
    painter.setBrush(P::colour(code));
    // The half-pixel inset puts the 1 px outline on whole pixels. A 9x9 dot has an 8 px outline,
    // and its radius of 4.5 is limited to half of that, which makes it a circle.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), radius, radius);
    // The painter must let go of the pixmap before the label takes it.
    painter.end();
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    return label;
}

// The layout has no owner yet: the caller must set it on a widget or add it to another layout.
// Margins start at zero so that nested columns do not add the style's own spacing; callers that
// want some set it afterwards.
QVBoxLayout* column(int spacing)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A clickable card of the funnel map.
class StepCard : public QFrame {
public:
    // The class has no Q_OBJECT and so no signals of its own; this callback takes their place and
    // may stay empty.
    std::function<void()> onClick;
    using QFrame::QFrame;

protected:
    // Replaces QFrame's painting entirely, so the card's fill and border come from here and frame
    // settings have no effect.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Brand::border, 1));
        painter.setBrush(Brand::card);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (onClick)
            onClick();
    }
};
}

// The member `result` is set before the body runs, which the section builders called below rely
// on, as they read it and take no arguments.
FunnelHackResultView::FunnelHackResultView(const FunnelScanResult& result, QWidget* parent)
    : QWidget(parent)
    , result(result)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    layout->addWidget(header());
    layout->addWidget(actions());
    layout->addWidget(new FBSection(QStringLiteral("Funnel-Karte"), {}, funnelMap(), this));
    layout->addWidget(new FBSection(QStringLiteral("Design-Werte (Startpunkt, im eigenen Brand anpassen)"), {},
                                    designValues(), this));
    layout->addWidget(new FBSection(QStringLiteral("Technik & Tracking"), {}, technology(), this));
    auto* footnote = BrandText::label(P::footnote(), Brand::font(11), Brand::subtle, this);
    footnote->setWordWrap(true);
    layout->addWidget(footnote);
    layout->addStretch();
}

QWidget* FunnelHackResultView::header()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* titles = column(3);
    titles->addWidget(BrandText::label(P::title(result), Brand::font(19, QFont::Black), Brand::text, row));
    titles->addWidget(BrandText::label(P::summary(result), Brand::font(11.5), Brand::muted, row));
    layout->addLayout(titles);
    layout->addStretch();
    auto* back = new QPushButton(QStringLiteral("Zurück"), row);
    connect(back, &QPushButton::clicked, this, &FunnelHackResultView::closeRequested);
    layout->addWidget(back, 0, Qt::AlignTop);
    return row;
}

QWidget* FunnelHackResultView::actions()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Looked up once while the page is built and captured by value, so the button's text and the
    // agent it starts stay in step even if the project's agent changes later.
    const Agent agent = P::agent(result);
    auto* analyse = new BrandPrimaryButton(P::analyseLabel(agent), row);
    analyse->setCompact(true);
    connect(analyse, &QPushButton::clicked, this, [this, agent] { P::analyse(result, agent); });
    layout->addWidget(analyse);

    auto* more = new QToolButton(row);
    more->setIcon(Symbols::icon(u"chevron.down"_symbol, 12, Brand::text));
    more->setAutoRaise(true);
    // The button has no action of its own; a press opens the menu straight away. Its chevron icon
    // already hints at the menu, so the style sheet below removes Qt's own indicator.
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(more);
    menu->addAction(P::otherAgentLabel(agent), this, [this, agent] { P::analyse(result, other(agent)); });
    more->setMenu(menu);
    layout->addWidget(more);

    QPushButton* build = SecondaryButton::make(QStringLiteral("Als Funnel bauen"), u"hammer"_symbol, SecondaryButton::Size::regular, row);
    connect(build, &QPushButton::clicked, this, [this] { P::buildFunnel(result); });
    layout->addWidget(build);
    // Opens the scan's own index.html. fromLocalFile() treats the text as a path and encodes
    // characters such as "#", which would otherwise cut the address short.
    QPushButton* overview = SecondaryButton::make(QStringLiteral("Übersicht öffnen"), u"doc.richtext"_symbol, SecondaryButton::Size::regular, row);
    connect(overview, &QPushButton::clicked, this,
            [this] { DesktopOpener::open(QUrl::fromLocalFile(result.folder + QStringLiteral("/index.html"))); });
    layout->addWidget(overview);
    QPushButton* folder = SecondaryButton::make(QStringLiteral("Dateimanager"), u"folder"_symbol, SecondaryButton::Size::regular, row);
    connect(folder, &QPushButton::clicked, this, [this] { DesktopOpener::reveal(result.folder); });
    layout->addWidget(folder);
    layout->addStretch();
    return row;
}

// Lays the steps out as cards in one row with an arrow between neighbours, inside an area that
// scrolls sideways only.
QWidget* FunnelHackResultView::funnelMap()
{
    auto* strip = new QWidget;
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (qsizetype i = 0; i < result.steps.size(); ++i) {
        layout->addWidget(stepCard(result.steps[i]), 0, Qt::AlignTop);
        // Ends the loop before a connector is added after the last card: three steps give two
        // connectors, and a single step gives none.
        if (i + 1 == result.steps.size())
            break;
        auto* connector = new QWidget(strip);
        connector->setFixedWidth(60);
        auto* inner = column(3);
        // Brings the arrow level with the thumbnails: these span about 8 to 102 px from the card's
        // top, and the 16 px arrow starts at 50.
        inner->setContentsMargins(0, 50, 0, 0);
        auto* arrow = new QLabel(connector);
        arrow->setPixmap(Symbols::icon(u"arrow.right"_symbol, 16, Brand::lime).pixmap(16, 16));
        inner->addWidget(arrow, 0, Qt::AlignHCenter);
        // A step's `via` tells how it was reached, so the text between two cards comes from the
        // one on the right. The first step's own value is not shown.
        auto* via = BrandText::label(P::viaText(result.steps[i + 1].via), Brand::mono(8.5), Brand::subtle, connector);
        inner->addWidget(via, 0, Qt::AlignHCenter);
        inner->addStretch();
        connector->setLayout(inner);
        layout->addWidget(connector, 0, Qt::AlignTop);
    }
    layout->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(strip);
    // Lets the strip grow to the width of the view, where its trailing stretch keeps the cards on
    // the left; a wider strip scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The thumbnails arrive later from the pool; keep room for them from the start.
    const bool thumbs = std::any_of(result.steps.cbegin(), result.steps.cend(),
                                    [](const auto& step) { return step.atfDesktop || step.atfMobile; });
    // The size hint is taken while the thumbnail labels are still hidden, so their 94 px and the
    // card's 5 px row spacing are added by hand. A hint of 80 gives 80 + 99 + 14 = 193 with
    // screenshots and 94 without. The height has to suffice, because the vertical scroll bar is
    // off.
    scroll->setFixedHeight(strip->sizeHint().height() + (thumbs ? 94 + 5 : 0) + 14);
    return scroll;
}

QWidget* FunnelHackResultView::stepCard(const FunnelScanResult::Step& step)
{
    auto* card = new StepCard;
    card->setCursor(Qt::PointingHandCursor);
    // Captures a copy of the step, so the click does not depend on the reference passed in here.
    card->onClick = [this, step] { openDetail(step); };
    auto* layout = column(5);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* thumbs = new QHBoxLayout;
    thumbs->setSpacing(4);
    thumbs->addWidget(thumbLabel(step.atfDesktop, QSize(150, 94), card));
    thumbs->addWidget(thumbLabel(step.atfMobile, QSize(44, 94), card));
    thumbs->addStretch();
    layout->addLayout(thumbs);
    layout->addWidget(BrandText::label(step.kindLabel, Brand::font(11.5, QFont::Bold),
                                       step.kind == QLatin1String("checkout") ? Brand::amber : Brand::text, card));
    auto* title = BrandText::label({}, Brand::font(10.5), Brand::muted, card);
    title->setFixedWidth(196);
    // A QLabel does not shorten its text, so it is cut to the fixed width here. The label is
    // created empty first because the measuring needs its final font.
    title->setText(QFontMetrics(title->font()).elidedText(step.title, Qt::ElideRight, 196));
    layout->addWidget(title);
    auto* badges = new QHBoxLayout;
    badges->setSpacing(6);
    badges->addWidget(BrandText::label(P::sectionsBadge(step), Brand::mono(9), Brand::subtle, card));
    for (const auto& [shown, icon] : {std::pair{step.videoDesktop.has_value(), u"play.rectangle"_symbol},
                                      std::pair{step.countdown, u"timer"_symbol}}) {
        if (!shown)
            continue;
        auto* badge = new QLabel(card);
        badge->setPixmap(Symbols::icon(icon, 10, Brand::subtle).pixmap(10, 10));
        badges->addWidget(badge);
    }
    badges->addStretch();
    layout->addLayout(badges);
    card->setLayout(layout);
    return card;
}

// Palette on top, then three columns side by side: fonts, colour roles and spacing. The stretch at
// the end of each column keeps shorter lists at the top, and the one after the last column keeps
// them all on the left.
QWidget* FunnelHackResultView::designValues()
{
    auto* box = new QWidget;
    auto* layout = column(12);
    auto* palette = new QHBoxLayout;
    palette->setSpacing(4);
    for (const FunnelScanResult::Swatch& swatch : P::swatches(result)) {
        auto* entry = column(3);
        entry->addWidget(colourShape(swatch.hex, QSize(52, 34), 6, box));
        entry->addWidget(BrandText::label(swatch.hex, Brand::mono(9), Brand::muted, box));
        entry->addWidget(BrandText::label(P::shareText(swatch.share), Brand::mono(8.5), Brand::subtle, box));
        palette->addLayout(entry);
    }
    palette->addStretch();
    layout->addLayout(palette);

    auto* lists = new QHBoxLayout;
    lists->setSpacing(24);
    auto* fonts = column(3);
    for (const FunnelScanResult::Font& font : result.fonts)
        fonts->addWidget(BrandText::label(P::fontLine(font), Brand::mono(10.5), Brand::muted, box));
    fonts->addStretch();
    auto* roles = column(3);
    for (const P::Pair& role : P::roles(result)) {
        auto* line = new QHBoxLayout;
        line->setSpacing(5);
        // The pair holds the role's name first and its colour code second; the code both fills the
        // dot and appears as text.
        line->addWidget(colourShape(role.second, QSize(9, 9), 4.5, box));
        line->addWidget(BrandText::label(role.first + u' ' + role.second, Brand::mono(10.5), Brand::muted, box));
        // No stretch here: it would widen the column and push the next one to the far right.
        roles->addLayout(line);
    }
    roles->addStretch();
    auto* spacing = column(3);
    for (const P::Pair& entry : P::spacing(result))
        spacing->addWidget(BrandText::label(P::spacingLine(entry), Brand::mono(10.5), Brand::muted, box));
    spacing->addStretch();
    lists->addLayout(fonts);
    lists->addLayout(roles);
    lists->addLayout(spacing);
    lists->addStretch();
    layout->addLayout(lists);
    box->setLayout(layout);
    return box;
}

QWidget* FunnelHackResultView::technology()
{
    auto* box = new QWidget;
    auto* flow = new FlowLayout(6, box);
    for (const P::Chip& chip : P::chips(result)) {
        auto* label = BrandText::label(chip.text, Brand::font(11), Brand::text, box);
        label->setContentsMargins(8, 3, 8, 3);
        // Fills in the background and the border separately, so a chip that is not outlined keeps
        // the same rounded fill and only loses its frame.
        label->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 9px; border: %2; }")
                                 .arg(Brand::card.name(),
                                      chip.outlined ? QStringLiteral("1px solid ") + Brand::border.name()
                                                    : QStringLiteral("none")));
        flow->addWidget(label);
    }
    return box;
}

void FunnelHackResultView::openDetail(const FunnelScanResult::Step& step)
{
    auto* detail = new ScanStepDetail(step, result.folder);
    // The sheet exists only once present() returns, so the detail's close request is connected to
    // it afterwards. Without that connection the request would not reach the sheet from here.
    SheetDialog* sheet = SheetDialog::present(detail, this);
    connect(detail, &ScanStepDetail::closeRequested, sheet, &QDialog::close);
}
