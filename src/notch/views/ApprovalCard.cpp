/*
 * Builds the card around its own copy of the request and keeps it current from two signals: a
 * store change renews the folder name, the placeholder and the extra button, the second tick only
 * the countdown. Answers first pass pressCounts, which measures the time since the card was last
 * shown, and then go to ApprovalCardModel. The row builders fill the fields that refresh writes
 * to, so they must run before it. The summary is cut again on every resize, because what fits in
 * its lines depends on the card's width.
 */
#include "ApprovalCard.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/WrappedLabel.h"
#include "ui/views/SecondTick.h"
#include "core/Text.h"
#include "notch/ApprovalCardModel.h"
#include "sessions/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {
constexpr int kSummaryLines = 4;
constexpr int kSummaryPadding = 8;
constexpr int kCardPadding = 10;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QPushButton* smallButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setFont(Brand::font(11));
    return button;
}

// The text cut to `lines` lines of `width`, ending in "…" where it was cut.
QString fitLines(const QString& text, const QFont& font, qreal width, int lines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    // Long paths and commands may have no place to break; this mode then breaks inside the word
    // instead of letting the line run past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList kept;
    int end = 0;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        kept.append(text.mid(line.textStart(), line.textLength()));
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // The end of the last line laid out tells whether anything is left over. An empty text returns
    // here too, so takeLast below finds a line as long as at least one was asked for.
    if (end >= text.size())
        return text;
    const QFontMetricsF metrics(font);
    QString last = kept.takeLast();
    // The "…" is added before measuring: a line that still fits keeps all its words, a fuller one
    // loses characters at its end to make room. The check below covers a result that came back
    // without the sign.
    last = metrics.elidedText(last.trimmed() + QStringLiteral("…"), Qt::ElideRight, width);
    if (!last.endsWith(QStringLiteral("…")))
        last += QStringLiteral("…");
    kept.append(last);
    // Each piece but the last still has its trailing spaces, so joining with nothing gives back
    // the original text up to the cut.
    return kept.join(QString());
}
}

ApprovalCard::ApprovalCard(const PendingApproval& approval, Store& store, QWidget* parent)
    : QWidget(parent), request(approval), store(&store), clock([] { return QDateTime::currentDateTimeUtc(); })
{
    setObjectName(QStringLiteral("approvalCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(8);
    column->addWidget(header());
    // Starts with the whole text; resizeEvent puts the fitted one in its place once the card has a
    // width.
    summary = BrandText::wrappedLabel(request.summary, Brand::mono(11.5), Brand::text);
    summary->setObjectName(QStringLiteral("summary"));
    // The card's width is the host's; a long word must not widen it.
    summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary->setContentsMargins(kSummaryPadding, kSummaryPadding, kSummaryPadding, kSummaryPadding);
    summary->setAutoFillBackground(false);
    summary->setStyleSheet(QStringLiteral("QLabel#summary { background: rgba(255, 255, 255, 18); border-radius: 7px; }"));
    // The label may show only part of the request, so the full one stays readable here.
    summary->setToolTip(Text::verbatim(ApprovalCardModel::fullRequest(request)));
    column->addWidget(summary);
    column->addWidget(reasonRow());
    column->addWidget(buttonRow());
    connect(&store, &Store::changed, this, &ApprovalCard::refresh);
    connect(&SecondTick::shared(), &SecondTick::tick, this, &ApprovalCard::refreshCountdown);
    SecondTick::shared().listen(this);
    refresh();
}

QWidget* ApprovalCard::header()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* hand = new QLabel;
    hand->setPixmap(Symbols::icon(u"hand.raised.fill"_symbol, 13, Brand::amber).pixmap(13, 13));
    row->addWidget(hand);
    folder = BrandText::label({}, Brand::font(12, QFont::DemiBold), Brand::text);
    folder->setObjectName(QStringLiteral("folder"));
    row->addWidget(folder);
    auto* wants = BrandText::label(ApprovalCardModel::headline(request), Brand::font(12), BrandText::secondary());
    wants->setObjectName(QStringLiteral("headline"));
    row->addWidget(wants);
    row->addStretch();
    countdown = BrandText::label({}, Brand::mono(10), BrandText::secondary());
    countdown->setObjectName(QStringLiteral("countdown"));
    row->addWidget(countdown);
    return box;
}

QWidget* ApprovalCard::reasonRow()
{
    reason = new QWidget;
    auto* row = new QHBoxLayout(reason);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    reasonField = new QLineEdit;
    reasonField->setObjectName(QStringLiteral("reason"));
    reasonField->setFont(Brand::font(11));
    row->addWidget(reasonField, 1);
    QPushButton* send = smallButton(QStringLiteral("Senden"), QStringLiteral("send"));
    row->addWidget(send);
    connect(reasonField, &QLineEdit::returnPressed, this, &ApprovalCard::sendReason);
    connect(send, &QPushButton::clicked, this, &ApprovalCard::sendReason);
    // Stays hidden until the first counted press on "Ablehnen".
    reason->setVisible(false);
    return reason;
}

QWidget* ApprovalCard::buttonRow()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* allow = new BrandPrimaryButton(QStringLiteral("Erlauben"));
    allow->setObjectName(QStringLiteral("allow"));
    allow->setCompact(true);
    row->addWidget(allow);
    QPushButton* deny = smallButton(QStringLiteral("Ablehnen"), QStringLiteral("deny"));
    deny->setIcon(Symbols::icon(u"xmark"_symbol, 11, Brand::danger));
    BrandText::setColor(deny, Brand::danger);
    row->addWidget(deny);
    row->addStretch();
    terminal = smallButton(QStringLiteral("Im Terminal"), QStringLiteral("inTerminal"));
    history = smallButton(QStringLiteral("Verlauf"), QStringLiteral("history"));
    row->addWidget(terminal);
    row->addWidget(history);
    connect(allow, &QPushButton::clicked, this, [this] {
        if (pressCounts())
            ApprovalCardModel::allow(request);
    });
    connect(deny, &QPushButton::clicked, this, &ApprovalCard::denyPressed);
    connect(terminal, &QPushButton::clicked, this, [this] {
        // The store is held by a QPointer, which turns null when the store is destroyed before the
        // card; the press then does nothing.
        if (pressCounts() && store)
            ApprovalCardModel::inTerminal(request, *store);
    });
    // Opening the history answers nothing, so it needs no guard.
    connect(history, &QPushButton::clicked, this, [this] { ApprovalCardModel::history(request); });
    return box;
}

void ApprovalCard::setClock(Clock value)
{
    clock = std::move(value);
    // A visible card starts its guard again in the new clock's time. Otherwise pressCounts would
    // subtract a moment of the old clock from one of the new, and the difference would mean
    // nothing.
    if (isVisible())
        shownAt = clock();
    refreshCountdown();
}

void ApprovalCard::refresh()
{
    if (!store)
        return;
    folder->setText(ApprovalCardModel::folderName(request, *store));
    reasonField->setPlaceholderText(ApprovalCardModel::reasonPlaceholder(request, *store));
    const ApprovalCardModel::Extra extra = ApprovalCardModel::extra(request, *store);
    // The extra is a single value, so at most one of these two buttons shows.
    terminal->setVisible(extra == ApprovalCardModel::Extra::terminal);
    history->setVisible(extra == ApprovalCardModel::Extra::history);
    refreshCountdown();
}

void ApprovalCard::refreshCountdown()
{
    countdown->setText(ApprovalCardModel::countdown(request, clock()));
}

bool ApprovalCard::pressCounts() const
{
    // Before the first show the time is invalid and no press counts. Shown at 10:00:00.000 and
    // pressed at 10:00:00.300, the card hands 300 ms to acceptsPress, which decides.
    return shownAt.isValid() && ApprovalCardModel::acceptsPress(shownAt.msecsTo(clock()));
}

// Works in two steps: the first counted press only opens the reason row and moves the keyboard
// there, the second denies without reading the field. Typed text goes out through sendReason
// alone.
void ApprovalCard::denyPressed()
{
    if (!pressCounts())
        return;
    if (!reason->isVisible()) {
        reason->setVisible(true);
        reasonField->setFocus();
        return;
    }
    ApprovalCardModel::deny(request);
}

// Both Enter in the field and "Senden" end here, so the guard stands in this method and not in the
// two connections. An empty field is passed on as it is.
void ApprovalCard::sendReason()
{
    if (pressCounts())
        ApprovalCardModel::send(request, reasonField->text());
}

void ApprovalCard::showEvent(QShowEvent* event)
{
    // Every show starts the guard anew, also when a hidden host comes back, so a click aimed at
    // what was there before doesn't answer the request.
    shownAt = clock();
    refreshCountdown();
    QWidget::showEvent(event);
}

void ApprovalCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitSummary();
}

// Cuts from the request and not from the label's current text, so a card that grows wider gets
// back the words a narrower one lost. A card 300 wide leaves 300 - 20 - 16 = 264 for the text.
void ApprovalCard::fitSummary()
{
    // The summary spans the card inside its margins; its own width lags behind the layout.
    const qreal width = this->width() - 2 * kCardPadding - 2 * kSummaryPadding;
    // Before the layout has run the card can be narrower than its paddings, and no line fits into
    // that.
    if (width <= 0)
        return;
    summary->setText(fitLines(request.summary, summary->font(), width, kSummaryLines));
}

void ApprovalCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The pen is 1 wide and centred on the path; half a pixel inwards keeps the whole stroke
    // inside the widget and on full pixels.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, withAlpha(Brand::amber, 0.12));
    painter.setPen(QPen(withAlpha(Brand::amber, 0.4), 1));
    painter.drawPath(shape);
}
