/*
 * Keeps at most one card in the slot and replaces it only when a different one is due. A change of
 * the session, the store or the projects runs refresh(), which asks AttentionModel::choose() and
 * compares the answer with `current`. A match leaves the card standing, and a banner just gets its
 * task again; otherwise make() builds the successor. When make() returns no card, the whole widget
 * hides.
 */
#include "SessionAttention.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandCard.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "notch/InboxActions.h"
#include "notch/views/ApprovalCard.h"
#include "notch/views/AttentionBanner.h"
#include "projects/ProjectStore.h"
#include "agents/AgentSession.h"
#include "sessions/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The choice shows the same thing: the same request, or a banner of the same task.
bool same(const AttentionModel::SessionChoice& a, const AttentionModel::SessionChoice& b)
{
    if (a.kind != b.kind)
        return false;
    // One approval against none is a mismatch, and two match by id alone. A request with a new id
    // therefore gets a new ApprovalCard.
    if (a.approval || b.approval)
        return a.approval && b.approval && a.approval->id == b.approval->id;
    // Two banners match even when their tasks differ, because refresh() hands the new task to the
    // banner it keeps.
    return true;
}
}

SessionAttention::SessionAttention(AgentSession& session, Store& store, QWidget* parent)
    : QWidget(parent), session(&session), store(store), column(new QVBoxLayout(this))
{
    column->setContentsMargins(0, 0, 0, 0);
    connect(&session, &AgentSession::changed, this, &SessionAttention::refresh);
    connect(&store, &Store::changed, this, &SessionAttention::refresh);
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &SessionAttention::refresh);
    refresh();
}

void SessionAttention::refresh()
{
    // The QPointer turns null when the session is destroyed; a default choice then stands in, so
    // nothing dereferences the dead session.
    const AttentionModel::SessionChoice choice = session ? AttentionModel::choose(*session, store) : AttentionModel::SessionChoice{};
    if (content && same(choice, current)) {
        if (auto* banner = qobject_cast<AttentionBanner*>(content))
            banner->setTasks({*choice.task});
        current = choice;
        return;
    }
    current = choice;
    // Later: the card may be the one whose button led here.
    if (content) {
        // Deletion waits for the event loop, so the old card is hidden now to keep it from showing
        // beside its successor.
        content->hide();
        content->deleteLater();
    }
    // The card is made without a parent; addWidget() puts it under this widget, which then owns
    // it.
    content = make(choice);
    if (content)
        column->addWidget(content);
    setVisible(content != nullptr);
}

QWidget* SessionAttention::make(const AttentionModel::SessionChoice& choice)
{
    using Kind = AttentionModel::SessionChoice::Kind;
    switch (choice.kind) {
    case Kind::approval: return new ApprovalCard(*choice.approval, store);
    case Kind::question: return questionCard();
    case Kind::banner: {
        auto* banner = new AttentionBanner({*choice.task});
        // The banner lines up with the page's content.
        banner->setFlush(true);
        return banner;
    }
    case Kind::nothing: return nullptr;
    }
    return nullptr;
}

QWidget* SessionAttention::questionCard()
{
    auto* card = new BrandCard;
    card->setObjectName(QStringLiteral("questionCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    auto* icon = new QLabel;
    icon->setPixmap(Symbols::icon(u"questionmark.bubble"_symbol, 15, Brand::amber).pixmap(15, 15));
    row->addWidget(icon);
    row->addWidget(BrandText::label(AttentionModel::kQuestion, Brand::font(13), Brand::text));
    row->addStretch();
    auto* answer = new BrandPrimaryButton(QStringLiteral("Beantworten"));
    answer->setObjectName(QStringLiteral("answer"));
    connect(answer, &QPushButton::clicked, this, [this] {
        // The card can outlive its session, so the click checks the pointer again.
        if (session)
            InboxActions::answer(*session);
    });
    row->addWidget(answer);
    return card;
}
