/*
 * Shows the state of one session's review above two lasting buttons. Each Karvex::changed signal
 * leads to refresh, which throws the state block away and builds a new one from the store, so no
 * widget in it needs updating in place. The show methods append to the layout of the current block
 * and therefore work only after refresh has created it. The box holds just the session id and a
 * reference to the store, which must outlive it.
 */
#include "KarvexBox.h"
#include "VerdictBadge.h"
#include "agents/Karvex.h"
#include "agents/ReviewPresentation.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/SecondaryButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr qreal kTextSize = 11.5;
constexpr int kFileIndent = 20;

QFont textFont()
{
    return Brand::font(kTextSize);
}

}

KarvexBox::KarvexBox(const QString& sessionID, Karvex& ap, QWidget* parent)
    : QGroupBox(QStringLiteral("Was wirklich passiert ist (karvex)"), parent), sessionID(sessionID), ap(ap),
      content(new QVBoxLayout(this)), replay(SecondaryButton::make(QStringLiteral("Wiedergabe"), u"play.rectangle"_symbol, SecondaryButton::Size::compact, this)),
      recheck(SecondaryButton::make(QStringLiteral("Neu prüfen"), u"arrow.clockwise"_symbol, SecondaryButton::Size::compact, this))
{
    content->setSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(replay);
    buttons->addWidget(recheck);
    buttons->addStretch();
    content->addLayout(buttons);
    connect(replay, &QPushButton::clicked, this, [this] { this->ap.replay(this->sessionID); });
    connect(recheck, &QPushButton::clicked, this, [this] { this->ap.review(this->sessionID, true); });
    // The signal carries no session, so a change to another session rebuilds this box too. Qt
    // drops the connection when either object is destroyed.
    connect(&ap, &Karvex::changed, this, &KarvexBox::refresh);
    refresh();
}

QString KarvexBox::german(const AgentReview::Flag& flag)
{
    return ReviewPresentation::german(flag);
}

void KarvexBox::refresh()
{
    // Deleting the block takes its labels and layouts along and removes it from the outer layout;
    // on the first call the pointer is null and nothing happens. The buttons live outside the
    // block, so a change signalled during a click doesn't destroy the button being clicked.
    delete stateBlock;
    stateBlock = new QWidget(this);
    auto* block = new QVBoxLayout(stateBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(6);
    // Index 0 keeps the new block above the button row, which the constructor added first.
    content->insertWidget(0, stateBlock);
    switch (ReviewPresentation::boxState(ap, sessionID)) {
    // The dereference relies on boxState answering reviewed only while the store holds a review
    // for this session.
    case ReviewPresentation::BoxState::reviewed: showReview(*ap.storedReview(sessionID)); break;
    case ReviewPresentation::BoxState::unavailable: {
        QLabel* note = BrandText::label(ReviewPresentation::unavailableText(), textFont(), BrandText::secondary());
        note->setWordWrap(true);
        block->addWidget(note);
        break;
    }
    case ReviewPresentation::BoxState::loading: showLoading(); break;
    case ReviewPresentation::BoxState::failed:
        block->addWidget(BrandText::label(ap.errors().value(sessionID), textFont(), Brand::danger));
        break;
    case ReviewPresentation::BoxState::notReviewed:
        block->addWidget(BrandText::label(QStringLiteral("Noch nicht geprüft."), textFont(), BrandText::secondary()));
        break;
    }
    const bool usable = ap.installed();
    replay->setEnabled(usable);
    // Disabled while this session is loading, so a second check can't be started from here on top
    // of the running one; replay stays usable meanwhile.
    recheck->setEnabled(usable && !ap.loading().contains(sessionID));
}

void KarvexBox::showReview(const AgentReview& review)
{
    // The cast is unchecked: refresh must have given the block a QVBoxLayout before this runs.
    auto* block = static_cast<QVBoxLayout*>(stateBlock->layout());
    auto* head = new QHBoxLayout;
    head->addWidget(new VerdictBadge(review));
    head->addWidget(BrandText::label(review.checkLine(), textFont(), BrandText::secondary()));
    head->addStretch();
    // The cost comes after the stretch and so sits at the right edge; without one the row simply
    // ends in empty space.
    if (const auto cost = ReviewPresentation::cost(review))
        head->addWidget(BrandText::label(*cost, Brand::mono(11), Brand::text));
    block->addLayout(head);
    if (review.flags.isEmpty())
        block->addWidget(BrandText::label(QStringLiteral("Nichts aufgefallen."), textFont(), BrandText::secondary()));
    for (const AgentReview::Flag& flag : review.flags)
        showFlag(flag);
}

void KarvexBox::showFlag(const AgentReview::Flag& flag)
{
    const ReviewPresentation::Look look = ReviewPresentation::severity(flag.severity);
    auto* entry = new QVBoxLayout;
    entry->setSpacing(1);
    auto* line = new QHBoxLayout;
    line->setSpacing(5);
    auto* symbol = new QLabel;
    // The icon is as tall as a text line, so it lines up with a one-line sentence and grows with
    // the font.
    const int size = QFontMetrics(textFont()).height();
    symbol->setPixmap(Symbols::icon(look.symbol, size, look.color).pixmap(size, size));
    line->addWidget(symbol);
    auto* sentence = BrandText::label(german(flag), textFont(), look.color);
    sentence->setWordWrap(true);
    // The stretch factor gives the sentence all width beside the icon, which word wrapping needs
    // to break long findings sensibly.
    line->addWidget(sentence, 1);
    entry->addLayout(line);
    // A finding without files to show gets no second label, which would otherwise leave an empty
    // line beneath it.
    if (const QStringList files = ReviewPresentation::shownFiles(flag); !files.isEmpty()) {
        auto* list = BrandText::label(files.join(QLatin1Char('\n')), Brand::mono(10), BrandText::secondary());
        list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        list->setContentsMargins(kFileIndent, 0, 0, 0);
        entry->addWidget(list);
    }
    static_cast<QVBoxLayout*>(stateBlock->layout())->addLayout(entry);
}

void KarvexBox::showLoading()
{
    auto* row = new QHBoxLayout;
    row->addWidget(BrandText::busyIndicator());
    row->addWidget(BrandText::label(QStringLiteral("karvex prüft die Sitzung …"), textFont(), Brand::text));
    row->addStretch();
    static_cast<QVBoxLayout*>(stateBlock->layout())->addLayout(row);
}
