/*
 * Lays out and paints a small browser window showing the funnel's first page. setConfig() and
 * resizeEvent() lead to relayout(), which has measure() fill a Geometry with fonts, texts, images
 * and rectangles, then places the logo child and asks for a repaint. paintEvent() reads that
 * stored Geometry together with the colours in `c`. measure() changes no member, so
 * heightForWidth() can try out other widths without disturbing what is shown.
 */
#include "PreviewCard.h"
#include "ui/Brand.h"
#include "funnel/wizard/FunnelStepBrandModel.h"
#include "funnel/wizard/ImageCache.h"
#include "funnel/wizard/PreviewFont.h"
#include "funnel/wizard/PreviewModel.h"
#include "funnel/wizard/views/LogoView.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>
#include <optional>

namespace {
constexpr qreal kPad = 16;
constexpr qreal kRow = 14;
constexpr qreal kBarPadX = 10;
constexpr qreal kBarPadY = 7;
constexpr qreal kDot = 6;
constexpr qreal kMarkHeight = 18;
constexpr qreal kImageLogoHeight = 16;
constexpr qreal kPicture = 90;
constexpr qreal kSlot = 70;
constexpr int kHeadlineLines = 3;
constexpr int kSublineLines = 3;
constexpr int kWidth = 294;

QColor col(const QString& text)
{
    return FunnelStepBrandModel::swatch(text);
}

// Absolute spacing adds a fixed number of pixels after each letter, whatever the font size.
QFont tracked(QFont font, qreal spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// Wrapped at word boundaries into at most `max` lines, the last one cut with "…".
QStringList wrap(QString text, const QFont& font, qreal width, int max)
{
    // QTextLayout does not start a new line at a plain newline, so it is turned into a space and
    // the text flows on as one paragraph.
    text.replace(u'\n', u' ');
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        if (lines.size() == max - 1) {
            const QString rest = text.mid(line.textStart()).trimmed();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// Measuring and painting both take their fonts from here, so that the boxes fit the text drawn
// into them.
struct Fonts {
    QFont logo, cta, label, headline, subline, button, chip, slot, address;
    explicit Fonts(const FunnelConfig& c)
    {
        const QString& heading = c.brand.fonts.heading.family;
        const QString& body = c.brand.fonts.body.family;
        logo = PreviewFont::font(heading, 11, QFont::Bold);
        cta = PreviewFont::font(body, 8, QFont::DemiBold);
        label = tracked(PreviewFont::font(body, 8), 1);
        headline = PreviewFont::font(heading, 20, QFont::Bold);
        subline = PreviewFont::font(body, 10);
        button = PreviewFont::font(body, 10, QFont::Bold);
        chip = PreviewFont::font(body, 10);
        slot = PreviewFont::font(body, 9);
        address = Brand::mono(8.5);
    }
};

std::optional<QImage> uploadedLogo(const FunnelConfig& c)
{
    if (c.brand.logo.mode != QLatin1String("upload") || !c.brand.logo.uploadFile)
        return std::nullopt;
    // Asks for 32, twice the 16 the logo is drawn high. An empty result makes the card fall back
    // to the logo text.
    return ImageCache::load(*c.brand.logo.uploadFile, int(kImageLogoHeight * 2));
}

std::optional<QImage> portrait(const FunnelConfig& c)
{
    if (!c.brand.portraitFile)
        return std::nullopt;
    return ImageCache::load(*c.brand.portraitFile, int(kPicture * 2));
}

qreal lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}
}

// Everything measure() works out for one width. A default rectangle or an empty optional means
// that the part is absent, and paintEvent() relies on this for the chip, the logo image and the
// portrait.
struct PreviewCard::Geometry {
    explicit Geometry(const FunnelConfig& c) : fonts(c) {}
    Fonts fonts;
    FunnelConfig::Page first;
    QString address;
    QString logoText;
    qreal bar = 0;
    QRectF top;
    qreal label = 0;
    QRectF headline;
    QStringList headlineLines;
    QRectF subline;
    QStringList sublineLines;
    QRectF button;
    QRectF chip;
    QRectF picture;
    QRectF card;
    std::optional<QImage> logoImage;
    std::optional<QImage> portrait;
};

// `shown` is built from `c`, which works because `c` is declared first in the class. Until the
// first relayout() this Geometry holds fonts but no texts or places.
PreviewCard::PreviewCard(QWidget* parent)
    : QWidget(parent), logo(new LogoView(kMarkHeight, this)), shown(std::make_unique<Geometry>(c))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    logo->hide();
}

PreviewCard::~PreviewCard() = default;

void PreviewCard::setConfig(const FunnelConfig& config)
{
    c = config;
    const bool generated = c.brand.logo.mode == QLatin1String("generator");
    // The mark must be set and made visible before relayout(): placeMark() reads its size hint and
    // returns at once while it is hidden.
    if (generated)
        logo->setMark(PreviewModel::generator(c), c.brand.colors, std::nullopt);
    logo->setVisible(generated);
    // New texts or images can change the card's height, so the parent layout has to ask for it
    // again.
    updateGeometry();
    relayout();
}

QStringList PreviewCard::headlineLines() const
{
    return shown->headlineLines;
}

// Replaces the whole Geometry at once. placeMark() comes after it because it reads the new top
// row.
void PreviewCard::relayout()
{
    *shown = measure(width());
    placeMark();
    update();
}

// Works from top to bottom with `y` as the upper edge of the next row, adding kRow after each row
// and kPad at the end. At the preferred width of 294 the inner width is 294 - 2 * 16 = 262.
PreviewCard::Geometry PreviewCard::measure(qreal width) const
{
    Geometry g(c);
    const Fonts& f = g.fonts;
    g.first = PreviewModel::firstPage(c);
    g.address = PreviewModel::address(c);
    g.logoText = PreviewModel::logoText(c);
    const qreal inner = width - 2 * kPad;
    g.bar = 2 * kBarPadY + lineHeight(f.address);
    qreal y = g.bar + kPad;
    g.logoImage = uploadedLogo(c);
    // Text height is the default. An upload that could not be loaded also keeps it, since the logo
    // text is then drawn instead.
    qreal logoHeight = lineHeight(f.logo);
    if (c.brand.logo.mode == QLatin1String("generator"))
        logoHeight = kMarkHeight;
    else if (g.logoImage)
        logoHeight = kImageLogoHeight;
    const qreal topHeight = std::max(logoHeight, lineHeight(f.cta));
    g.top = QRectF(kPad, y, inner, topHeight);
    y += topHeight + kRow;
    g.label = y;
    y += lineHeight(f.label) + kRow;
    g.headlineLines = wrap(PreviewModel::headline(c), f.headline, inner, kHeadlineLines);
    // Without any lines the box has height 0, but the row gap after it still counts. The line
    // spacing used here must match the step in paintEvent()'s drawLines.
    g.headline = QRectF(kPad, y, inner, g.headlineLines.size() * QFontMetricsF(f.headline).lineSpacing());
    y += g.headline.height() + kRow;
    g.sublineLines = wrap(PreviewModel::subline(c), f.subline, inner, kSublineLines);
    g.subline = QRectF(kPad, y, inner, g.sublineLines.size() * QFontMetricsF(f.subline).lineSpacing());
    y += g.subline.height() + kRow;
    const QString& cta = g.first.cta;
    // The extra 24 and 14 leave 12 on either side of the text and 7 above and below it.
    g.button = QRectF(kPad, y, QFontMetricsF(f.button).horizontalAdvance(cta) + 24, lineHeight(f.button) + 14);
    // The chip starts 8 to the right of the button and is centred on its height: with a button 30
    // high and chip text 12 high, the chip is 24 high and sits 3 lower. For other channels the
    // rectangle stays null.
    if (c.content.ctaChannel == QLatin1String("whatsapp"))
        g.chip = QRectF(g.button.right() + 8, y + (g.button.height() - lineHeight(f.chip) - 12) / 2,
                        QFontMetricsF(f.chip).horizontalAdvance(QStringLiteral("WhatsApp")) + 20, lineHeight(f.chip) + 12);
    y += g.button.height() + kRow;
    g.portrait = portrait(c);
    g.picture = QRectF(kPad, y, inner, g.portrait ? kPicture : kSlot);
    y += g.picture.height() + kPad;
    // The half-pixel inset puts the 1 wide border stroke on whole pixels instead of blurring it
    // over two.
    g.card = QRectF(0.5, 0.5, width - 1, y - 1);
    return g;
}

int PreviewCard::heightForWidth(int width) const
{
    // Rounds the card's lower edge up, then adds the strip in which the shadow is painted.
    return int(std::ceil(measure(width).card.bottom())) + kShadow;
}

QSize PreviewCard::sizeHint() const
{
    return QSize(kWidth, heightForWidth(kWidth));
}

void PreviewCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void PreviewCard::placeMark()
{
    // isHidden() asks whether the mark itself was hidden. isVisible() would also be false while
    // the card is not yet on screen, and the mark would miss its first placement.
    if (logo->isHidden())
        return;
    const Geometry& g = *shown;
    const qreal ctaWidth = QFontMetricsF(g.fonts.cta).horizontalAdvance(g.first.cta);
    // Leaves the call to action its width plus a gap of 8. If that takes the whole row, the mark
    // gets width 0, never a negative one.
    const qreal room = std::max<qreal>(0, g.top.width() - ctaWidth - 8);
    const int markWidth = int(std::min<qreal>(logo->sizeHint().width(), room));
    logo->setGeometry(QRect(int(g.top.left()), int(g.top.top() + (g.top.height() - kMarkHeight) / 2), markWidth,
                            int(kMarkHeight)));
}

void PreviewCard::paintEvent(QPaintEvent*)
{
    const Geometry& g = *shown;
    const Fonts& f = g.fonts;
    const FunnelConfig::Colors& colors = c.brand.colors;
    const FunnelConfig::Page& first = g.first;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // A soft shadow below the card: black, fading over a few rings.
    for (int ring = 0; ring < kShadow; ring += 2) {
        QPainterPath shade;
        shade.addRoundedRect(g.card.translated(0, 6).adjusted(-ring / 2.0, 0, ring / 2.0, ring / 2.0), kRadius + ring / 2.0,
                             kRadius + ring / 2.0);
        // Seven rings run from alpha 14 down to 2 and overlap, so the shadow is densest near the
        // card. The last ring reaches 6 + 6 = 12 below the card, within the 14 of kShadow.
        p.fillPath(shade, QColor(0, 0, 0, 14 - ring));
    }

    QPainterPath shape;
    shape.addRoundedRect(g.card, kRadius, kRadius);
    p.save();
    // The clip gives the square fills of ground and bar the card's rounded corners.
    p.setClipPath(shape);
    p.fillRect(g.card, col(colors.background));
    const QRectF bar(g.card.left(), g.card.top(), g.card.width(), g.bar);
    // Black at 60 % over the ground just painted, so the bar is a darker shade of the funnel's own
    // background.
    p.fillRect(bar, QColor(0, 0, 0, 153));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 46));
    for (int dot = 0; dot < 3; ++dot)
        p.drawEllipse(QRectF(kBarPadX + dot * (kDot + 4), bar.center().y() - kDot / 2, kDot, kDot));
    p.setFont(f.address);
    p.setPen(QColor(255, 255, 255, 128));
    // Three dots with two gaps of 4 end at 10 + 18 + 8 = 36; another 10 puts the address at 46.
    const qreal addressLeft = kBarPadX + 3 * kDot + 2 * 4 + 4 + 6;
    p.drawText(QRectF(addressLeft, bar.top(), bar.width() - addressLeft - kBarPadX, bar.height()),
               Qt::AlignVCenter | Qt::AlignLeft, g.address);

    // Top row: the logo (the generated mark is a child view), the call to action on the right.
    if (g.logoImage) {
        // Fits the logo into half the row by 16 without distorting it. In a row 262 wide, a 400 x
        // 100 image becomes 64 x 16, while a 1000 x 50 one is limited by the width to 131 x 6.55
        // and is centred vertically.
        const QSizeF size = QSizeF(g.logoImage->size()).scaled(QSizeF(g.top.width() / 2, kImageLogoHeight), Qt::KeepAspectRatio);
        p.drawImage(QRectF(QPointF(g.top.left(), g.top.center().y() - size.height() / 2), size), *g.logoImage);
    } else if (c.brand.logo.mode != QLatin1String("generator")) {
        p.setFont(f.logo);
        p.setPen(col(colors.text));
        p.drawText(g.top, Qt::AlignLeft | Qt::AlignVCenter, g.logoText);
    }
    p.setFont(f.cta);
    p.setPen(col(colors.primary));
    p.drawText(g.top, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, first.cta);

    p.setFont(f.label);
    p.setPen(col(colors.accent));
    p.drawText(QRectF(kPad, g.label, g.top.width(), lineHeight(f.label)), Qt::AlignLeft | Qt::AlignVCenter,
               first.title.toUpper());

    // `box` is passed by value, so moving it down line by line leaves the stored rectangle as
    // measured.
    const auto drawLines = [&p](const QStringList& lines, const QFont& font, const QColor& color, QRectF box) {
        p.setFont(font);
        p.setPen(color);
        const qreal step = QFontMetricsF(font).lineSpacing();
        for (const QString& line : lines) {
            p.drawText(QRectF(box.left(), box.top(), box.width(), step), Qt::AlignLeft | Qt::AlignVCenter, line);
            box.translate(0, step);
        }
    };
    drawLines(g.headlineLines, f.headline, col(colors.text), g.headline);
    drawLines(g.sublineLines, f.subline, col(colors.muted), g.subline);

    QPainterPath button;
    button.addRoundedRect(g.button, 8, 8);
    p.fillPath(button, col(colors.primary));
    p.setFont(f.button);
    p.setPen(col(colors.onPrimary));
    p.drawText(g.button, Qt::AlignCenter, first.cta);
    if (!g.chip.isNull()) {
        QColor outline = col(colors.muted);
        outline.setAlphaF(0.5f);
        p.setPen(QPen(outline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(g.chip, 8, 8);
        p.setFont(f.chip);
        p.setPen(col(colors.text));
        p.drawText(g.chip, Qt::AlignCenter, QStringLiteral("WhatsApp"));
    }

    QPainterPath slot;
    slot.addRoundedRect(g.picture, 10, 10);
    if (g.portrait) {
        p.save();
        // Intersecting keeps the card's clip in force; the save and restore around it end the
        // picture's clip again.
        p.setClipPath(slot, Qt::IntersectClip);
        // Fills the slot and lets the excess be clipped: in a 262 x 90 slot a square portrait is
        // drawn 262 x 262, centred, losing 86 at the top and at the bottom.
        const QSizeF size = QSizeF(g.portrait->size()).scaled(g.picture.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(QPointF(g.picture.center().x() - size.width() / 2, g.picture.center().y() - size.height() / 2), size),
                    *g.portrait);
        p.restore();
    } else {
        p.fillPath(slot, col(colors.surface));
        p.setFont(f.slot);
        p.setPen(col(colors.muted));
        p.drawText(g.picture, Qt::AlignCenter, QStringLiteral("Bild / Video"));
    }
    p.restore();

    // Drawn after the restore, since the card's clip would cut away the outer half of the stroke.
    p.setPen(QPen(Brand::border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}
