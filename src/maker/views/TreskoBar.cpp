/*
 * Lays out the guide banner and decides when it is visible. Visibility has one path: recheck()
 * asks Tresko with the banner's clock, and it runs at construction, on a new clock, when the page
 * shows and when the hidden-until setting changes. Hovering has another: setHovered() turns the
 * book and runs the outline animation, whose value paintEvent() blends into the border colour.
 */
#include "TreskoBar.h"
#include "PersonaAvatar.h"
#include "TreskoBook.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/OneLineLabel.h"
#include "ui/views/WrappedLabel.h"
#include "maker/MakerSite.h"
#include "maker/Persona.h"
#include "maker/Tresko.h"
#include "core/Defaults.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* gratisBadge()
{
    QFont font = Brand::mono(9.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    auto* badge = BrandText::label(QStringLiteral("GRATIS"), font, Brand::onLime);
    badge->setContentsMargins(6, 1, 6, 1);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;").arg(Brand::lime.name()));
    // The margins take 2 px of the 3 added to the font's height; the fixed height keeps the
    // rounded ends in proportion.
    badge->setFixedHeight(QFontMetrics(font).height() + 3);
    return badge;
}

// At most two lines when compact, else one line cut short with "…" where the bar is narrow.
QLabel* pitchLabel(bool compact)
{
    const QString text = QStringLiteral("Von 0 auf 5-stellige Monatsumsätze mit Taktwerk 3.0. PDF + digitale Version.");
    if (compact)
        return BrandText::wrappedLabel(text, Brand::font(11.5), Brand::muted);
    return BrandText::oneLineLabel(text, Brand::font(11.5), Brand::muted);
}

}

TreskoBar::TreskoBar(bool compact, QWidget* parent)
    : QWidget(parent)
    , compact(compact)
    , clock([] { return QDateTime::currentDateTimeUtc(); })
    , cover(new TreskoBook(compact ? 40 : 46))
    , get(new BrandPrimaryButton(QStringLiteral("Kostenlos holen")))
    , close(new QPushButton)
{
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14 + 4, 10, 14, 10);
    row->setSpacing(14);
    row->addWidget(cover, 0, Qt::AlignVCenter);
    // Without the picture the portrait is left out altogether, so no empty place or double spacing
    // remains in the row.
    if (Persona::image(QStringLiteral("avatar.jpg"))) {
        auto* portrait = new PersonaAvatar(34, false);
        portrait->setGrey(true);
        row->addWidget(portrait, 0, Qt::AlignVCenter);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    // The book sets the bar's height; title and pitch stay together in its middle.
    column->addStretch();
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(7);
    titleRow->addWidget(gratisBadge());
    titleRow->addWidget(BrandText::label(QStringLiteral("Taktwerk 3.0 Business Tresko"), Brand::font(compact ? 13 : 14, QFont::Bold), Brand::text));
    titleRow->addStretch();
    column->addLayout(titleRow);
    column->addWidget(pitchLabel(compact));
    column->addStretch();
    row->addLayout(column, 1);
    row->addSpacing(8);
    row->addWidget(get, 0, Qt::AlignVCenter);
    close->setIcon(Symbols::icon(u"xmark"_symbol, 10, Brand::subtle));
    close->setIconSize(QSize(10, 10));
    close->setFlat(true);
    close->setFixedSize(20, 20);
    close->setToolTip(QStringLiteral("14 Tage ausblenden"));
    close->setCursor(Qt::PointingHandCursor);
    row->addWidget(close, 0, Qt::AlignVCenter);

    outline.setDuration(200);
    outline.setEasingCurve(QEasingCurve::OutCubic);
    connect(&outline, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(get, &QPushButton::clicked, this, [] { MakerSite::openInBrowser(Tresko::url()); });
    // The click does not hide this widget directly. It calls Tresko::hide with the banner's own
    // clock, and the banner disappears through recheck() once Defaults reports the setting, just
    // like the others.
    connect(close, &QPushButton::clicked, this, [this] { Tresko::hide(clock()); });
    // Hiding one banner hides all of them.
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(Tresko::kHiddenUntil.name))
            recheck();
    });
    // At this point a banner made without a parent can only be hidden by this call. If it may be
    // seen it stays untouched and appears together with the page that takes it in.
    recheck();
}

// Whether the banner is shown depends on the time, so a new clock is asked at once.
void TreskoBar::setClock(Clock value)
{
    clock = std::move(value);
    recheck();
}

void TreskoBar::recheck()
{
    // Never shown on its own: without a page around it the banner would become a window.
    if (!Tresko::isShown(clock()))
        hide();
    else if (parentWidget())
        show();
}

// The book lets mouse events through, so the bar passes its own hover state on; the book therefore
// turns wherever the pointer is over the banner. The early return keeps a repeated event from
// restarting the animation.
void TreskoBar::setHovered(bool hover)
{
    if (hover == hovered)
        return;
    hovered = hover;
    cover->setHover(hover);
    outline.stop();
    // Starts from the value reached so far: leaving when the outline is at 0.6 fades from 0.6 to 0
    // without a jump. Before the first hover there is no value yet, so the end opposite to the
    // target is used.
    outline.setStartValue(outline.currentValue().isValid() ? outline.currentValue() : QVariant(hover ? 0.0 : 1.0));
    outline.setEndValue(hover ? 1.0 : 0.0);
    outline.start();
}

void TreskoBar::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void TreskoBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void TreskoBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel, so the 1 px pen covers whole pixels and is not cut off at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, Brand::card);
    fill.setColorAt(1, Brand::panel);
    QColor lime = Brand::lime;
    lime.setAlphaF(0.45);
    // Until the first hover the animation has no valid value, and the hover state stands in for
    // it.
    const qreal t = outline.currentValue().isValid() ? outline.currentValue().toReal() : (hovered ? 1.0 : 0.0);
    // Blends each channel from the border colour to lime. Alpha runs from 1 to 0.45, so halfway,
    // at t = 0.5, it is 0.725.
    const QColor edge = QColor::fromRgbF(Brand::border.redF() + (lime.redF() - Brand::border.redF()) * t,
                                         Brand::border.greenF() + (lime.greenF() - Brand::border.greenF()) * t,
                                         Brand::border.blueF() + (lime.blueF() - Brand::border.blueF()) * t,
                                         1 + (lime.alphaF() - 1) * t);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 14, 14);
}
