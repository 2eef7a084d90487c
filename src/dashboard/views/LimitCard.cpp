/*
 * Shows one limit as a card, with the wording left to `UsageModel::card` and the painting done
 * here. `setLimit` turns the raw value, reset time and current time into a face, puts its texts
 * into two labels and keeps its bar number and tint for the next paint. `paintEvent` then draws
 * the rounded ground, the track and the used part under the labels.
 */
#include "LimitCard.h"

#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "dashboard/UsageModel.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal kRadius = 12;
constexpr int kBarHeight = 6;
// The design's quaternary fill at half strength on the dark ground.
const QColor kFill{255, 255, 255, 14};
const QColor kTrack{255, 255, 255, 26};
}

LimitCard::LimitCard(const QString& title, QWidget* parent)
    : QWidget(parent)
    , valueLabel(BrandText::label(QString(), Brand::font(30, QFont::Bold), Brand::text, this))
    , resetLabel(BrandText::label(QString(), Brand::font(11.5), Brand::secondary, this))
    , barArea(new QWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    column->addWidget(BrandText::label(title, Brand::font(11.5), Brand::secondary, this));
    column->addWidget(valueLabel);
    // An empty child that holds the bar's place in the column; `paintEvent` reads its geometry and
    // draws there.
    barArea->setFixedHeight(kBarHeight);
    column->addWidget(barArea);
    column->addWidget(resetLabel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LimitCard::setLimit(std::optional<double> value, const std::optional<QDateTime>& reset, const QDateTime& now)
{
    const UsageModel::Card face = UsageModel::card(value, reset, now);
    valueLabel->setText(face.value);
    resetLabel->setText(face.reset);
    bar = face.bar;
    tint = face.tint;
    // The bar and tint live outside the labels, so a change in them needs its own repaint.
    update();
}

QString LimitCard::valueText() const
{
    return valueLabel->text();
}

QString LimitCard::resetText() const
{
    return resetLabel->text();
}

void LimitCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(card, kFill);
    const QRectF track = QRectF(barArea->geometry());
    const qreal radius = track.height() / 2;
    QPainterPath empty;
    empty.addRoundedRect(track, radius, radius);
    painter.fillPath(empty, kTrack);
    // At zero the track stays empty, without a rounded stub at its left end.
    if (bar <= 0)
        return;
    QPainterPath used;
    // `bar` is a percentage of the track: 45 on a track 200 wide fills 90.
    used.addRoundedRect(QRectF(track.left(), track.top(), track.width() * bar / 100.0, track.height()), radius, radius);
    painter.fillPath(used, tint);
}
