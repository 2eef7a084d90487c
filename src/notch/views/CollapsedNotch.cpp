/*
 * Builds the pill's widgets once and afterwards changes only their texts, looks, visibility and
 * sizes. A store change starts a zero-length timer, whose refresh asks NotchContent what the left
 * ear, the right ear and the peek line should show. The three builders leave their labels in
 * fields the refresh methods write to, so the constructor builds first and refreshes last. The
 * store may disappear before the pill, but the model is a plain reference and must outlive it.
 */
#include "CollapsedNotch.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "core/Text.h"
#include "notch/NotchContent.h"
#include "notch/NotchModel.h"
#include "notch/views/PulsingSymbol.h"
#include "sessions/views/StatusDot.h"
#include "sessions/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr qreal kDot = 7;
constexpr qreal kSymbol = 10;
// The hand on the peek line breathes slower and deeper than a working dot.
constexpr qint64 kHandHalfPeriodMs = 900;
constexpr qreal kHandDimmest = 0.4;

QLabel* symbol(const QString& name, const QColor& color)
{
    auto* label = new QLabel;
    label->setPixmap(Symbols::icon(name, kSymbol, color).pixmap(int(kSymbol), int(kSymbol)));
    return label;
}

// Both ears have the same fixed width and centre their parts between two stretches, so a longer
// number or a hidden symbol never shifts the gap that lies over the notch.
QWidget* ear(int spacing, const QList<QWidget*>& parts)
{
    auto* box = new QWidget;
    box->setFixedWidth(int(NotchModel::kEarWidth));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addStretch();
    for (QWidget* part : parts)
        row->addWidget(part);
    row->addStretch();
    return box;
}
}

CollapsedNotch::CollapsedNotch(Store& store, NotchModel& model, QWidget* parent)
    : QWidget(parent), store(&store), model(model)
{
    setObjectName(QStringLiteral("collapsedNotch"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ears = new QWidget;
    auto* earsRow = new QHBoxLayout(ears);
    earsRow->setContentsMargins(0, 0, 0, 0);
    earsRow->setSpacing(0);
    earsRow->addWidget(leftEar());
    // An empty spacer that keeps the ears' content beside the notch; its width comes from the
    // model in refresh.
    notchGap = new QWidget;
    earsRow->addWidget(notchGap);
    earsRow->addWidget(rightEar());
    column->addWidget(ears, 0, Qt::AlignHCenter);
    column->addWidget(peekRow());
    column->addStretch();

    soon.setSingleShot(true);
    connect(&soon, &QTimer::timeout, this, &CollapsedNotch::refresh);
    // Starting a running timer only restarts it, so ten changes in one turn end in one refresh.
    // The timer is also the connection's context: as a member it dies with the pill, and the
    // captured pointer isn't used after that.
    connect(&store, &Store::changed, &soon, [this] { soon.start(0); });
    refresh();
}

QWidget* CollapsedNotch::leftEar()
{
    dot = new StatusDot(SessionState::working, kDot);
    dot->setFixedSize(int(kDot), int(kDot));
    working = BrandText::label({}, Brand::font(11, QFont::DemiBold), Brand::text);
    working->setObjectName(QStringLiteral("leftEar"));
    sparkle = symbol(u"sparkle"_symbol, Brand::secondary);
    return ear(5, {dot, working, sparkle});
}

QWidget* CollapsedNotch::rightEar()
{
    hand = symbol(u"hand.raised.fill"_symbol, Brand::amber);
    right = BrandText::label({}, Brand::font(11, QFont::Bold), Brand::amber);
    right->setObjectName(QStringLiteral("rightEar"));
    return ear(4, {hand, right});
}

QWidget* CollapsedNotch::peekRow()
{
    peek = new QWidget;
    peek->setFixedHeight(int(NotchModel::kPeekLineHeight));
    auto* row = new QHBoxLayout(peek);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    auto* pulsingHand = new PulsingSymbol(u"hand.raised.fill"_symbol, kSymbol, Brand::amber, kHandHalfPeriodMs, kHandDimmest);
    pulsingHand->setObjectName(QStringLiteral("peekHand"));
    row->addWidget(pulsingHand);
    peekName = BrandText::label({}, Brand::font(11, QFont::DemiBold), Brand::amber);
    peekName->setObjectName(QStringLiteral("peekName"));
    peekText = BrandText::label({}, Brand::font(11), Brand::amber.darker(130));
    peekText->setObjectName(QStringLiteral("peekText"));
    peekMore = BrandText::label({}, Brand::font(10, QFont::Bold), Brand::amber);
    peekMore->setObjectName(QStringLiteral("peekMore"));
    row->addWidget(peekName);
    // The text takes all the room left over, which pushes the count of further requests to the
    // right edge.
    row->addWidget(peekText, 1);
    row->addWidget(peekMore);
    return peek;
}

void CollapsedNotch::refresh()
{
    if (!store)
        return;
    // Read on every refresh and not only when built, so a changed notch size takes effect with the
    // next call.
    ears->setFixedHeight(int(model.notchHeight));
    notchGap->setFixedWidth(int(model.notchWidth));
    refreshLeft();
    refreshRight();
    refreshPeek();
    setToolTip(Text::verbatim(NotchContent::pillToolTip(*store)));
}

// Shows one of three looks: quiet has only the sparkle, working has the dot and the number, and
// any other kind has the dot alone in its idle state.
void CollapsedNotch::refreshLeft()
{
    const NotchContent::LeftEar left = NotchContent::leftEar(*store);
    dot->setVisible(left.kind != NotchContent::LeftEar::Kind::quiet);
    dot->setState(left.kind == NotchContent::LeftEar::Kind::working ? SessionState::working : SessionState::idle);
    working->setVisible(left.kind == NotchContent::LeftEar::Kind::working);
    working->setText(QString::number(left.working));
    sparkle->setVisible(left.kind == NotchContent::LeftEar::Kind::quiet);
}

void CollapsedNotch::refreshRight()
{
    const NotchContent::RightEar ear = NotchContent::rightEar(*store);
    const bool waiting = ear.kind == NotchContent::RightEar::Kind::waiting;
    hand->setVisible(waiting);
    right->setText(ear.text);
    // Font and colour follow different facts: the font tells a waiting request from other text,
    // the colour only whether the value is high. So amber text without the hand is possible.
    right->setFont(waiting ? Brand::font(11, QFont::Bold) : Brand::font(10, QFont::Medium));
    BrandText::setColor(right, ear.high ? Brand::amber : Brand::subtle);
}

void CollapsedNotch::refreshPeek()
{
    const auto line = NotchContent::peekLine(*store);
    // The row needs both the peek mode and a line to show; peeking with nothing waiting leaves it
    // hidden.
    peek->setVisible(model.peek() && line);
    // The line is optional, and reading its parts below without one would be undefined.
    if (!line)
        return;
    peekName->setText(line->name);
    peekText->setText(line->text);
    peekMore->setText(line->more);
    // Hidden when empty, so the row doesn't spend its spacing of 6 on a label without text.
    peekMore->setVisible(!line->more.isEmpty());
}
