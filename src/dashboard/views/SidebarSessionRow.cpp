/*
 * Builds a session's label once, then rewrites its texts and dot in refresh() whenever the session
 * emits changed. The constructor ends with the same refresh(), so the first values and later ones
 * take one path.
 */
#include "SidebarSessionRow.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "ui/views/OneLineLabel.h"
#include "agents/views/AgentTag.h"
#include "sessions/SessionLook.h"
#include "sessions/views/StatusDot.h"
#include "agents/AgentSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Here `session` means the raw parameter, not the QPointer member. It is dereferenced for the dot
// and the tag, so it must not be null.
SidebarSessionRow::SidebarSessionRow(AgentSession* session, QWidget* parent)
    : QWidget(parent), session(session), dot(new StatusDot(session->state, 8)), nameLabel(new OneLineLabel),
      stateLabel(BrandText::label({}, Brand::font(11.5), BrandText::secondary()))
{
    setObjectName(QStringLiteral("sidebarSessionRow"));
    nameLabel->setObjectName(QStringLiteral("name"));
    stateLabel->setObjectName(QStringLiteral("state"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(dot, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    auto* title = new QHBoxLayout;
    title->setSpacing(5);
    title->addWidget(nameLabel);
    title->addWidget(new AgentTag(session->agent, false));
    title->addStretch();
    column->addLayout(title);
    column->addWidget(stateLabel);
    row->addLayout(column, 1);
    connect(session, &AgentSession::changed, this, &SidebarSessionRow::refresh);
    refresh();
}

QString SidebarSessionRow::name() const
{
    return nameLabel->fullText();
}

QString SidebarSessionRow::stateText() const
{
    return stateLabel->text();
}

void SidebarSessionRow::refresh()
{
    // The QPointer turns null once the session is destroyed; the row then keeps its last name and
    // state.
    if (!session)
        return;
    nameLabel->setFullText(session->folderName());
    stateLabel->setText(SessionLook::text(session->state));
    dot->setState(session->state);
}
