#include "SessionDetail.h"

#include "agents/views/AgentTag.h"
#include "SessionEventDelegate.h"
#include "ui/views/Stat.h"
#include "agents/AgentCheck.h"
#include "agents/AgentRun.h"
#include "runs/Handoff.h"
#include "agents/Karvex.h"
#include "agents/TerminalControl.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/OneLineLabel.h"
#include "ui/views/Hairline.h"
#include "sessions/views/TerminalDictationButton.h"
#include "dashboard/SessionDetailModel.h"
#include "dashboard/SessionEventFilter.h"
#include "dashboard/SessionEventList.h"
#include "ui/views/FlowLayout.h"
#include "sessions/SessionLook.h"
#include "notch/views/SessionAttention.h"
#include "sessions/views/StatusDot.h"
#include "platform/Clipboard.h"
#include "platform/DesktopOpener.h"
#include "agents/AgentSession.h"
#include "sessions/Store.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>

namespace {
QLabel* selectable(QLabel* label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton* action(const QString& text, const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(Symbols::icon(icon, 13, Brand::text), text, parent);
    button->setFont(Brand::font(11.5));
    return button;
}

// The header's rows stand 10 apart.
QVBoxLayout* headerColumn(QWidget* block)
{
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    return stack;
}

void resume(const AgentSession& session)
{
    if (!AgentCheck::ensure(session.agent))
        return;
    if (const std::optional<QString> command = AgentRun::resumeCommand(session.agent, session.id, std::nullopt))
        TerminalControl::runInNewWindow(session.cwd, *command);
}
}

SessionDetail::SessionDetail(AgentSession& session, Store& store, QWidget* parent)
    : QWidget(parent)
    , session(&session)
    , store(store)
    , column(new QVBoxLayout(this))
    , headerBlock(new QWidget(this))
    , headerStack(new QVBoxLayout(headerBlock))
    , list(new SessionEventList(&session, this))
    , proxy(new SessionEventFilter(this))
    , events(new QListView(this))
{
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    headerStack->setContentsMargins(18, 18, 18, 18);
    headerStack->setSpacing(10);
    headerStack->addWidget(new SessionAttention(session, store, headerBlock));
    column->addWidget(headerBlock);
    proxy->setSourceModel(list);
    events->setModel(proxy);
    events->setItemDelegate(new SessionEventDelegate(events));
    events->setFrameShape(QFrame::NoFrame);
    events->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    events->setUniformItemSizes(false);
    events->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(new Hairline(this));
    column->addWidget(eventHeader());
    column->addWidget(events, 1);
    rebuildHeader();
    connect(&session, &AgentSession::changed, this, &SessionDetail::rebuildHeader);
    connect(&store, &Store::changed, this, &SessionDetail::rebuildHeader);
}

void SessionDetail::rebuildHeader()
{
    if (!session)
        return;
    replace(facts, factsBlock());
    replace(texts, textsBlock());
    headerStack->insertWidget(0, facts);
    headerStack->addWidget(texts);
    // The new blocks stand in place at once, so a redraw never shows the page without them.
    facts->show();
    texts->setVisible(session->lastPrompt || session->lastMessage);
    headerStack->activate();
}

// Later: the old block may hold the button whose press led here.
void SessionDetail::replace(QWidget*& shown, QWidget* made)
{
    if (shown) {
        headerStack->removeWidget(shown);
        shown->hide();
        shown->setParent(nullptr);
        shown->deleteLater();
    }
    shown = made;
}

QWidget* SessionDetail::factsBlock()
{
    auto* block = new QWidget(headerBlock);
    QVBoxLayout* stack = headerColumn(block);
    stack->addWidget(titleRow());
    OneLineLabel* folder = BrandText::oneLineLabel(session->cwd, Brand::mono(12.5), Brand::secondary);
    folder->setElideMode(Qt::ElideLeft);
    folder->setToolTip(session->cwd);
    stack->addWidget(selectable(folder));
    stack->addWidget(tilesRow());
    stack->addWidget(actionsRow());
    return block;
}

QWidget* SessionDetail::textsBlock()
{
    auto* block = new QWidget(headerBlock);
    QVBoxLayout* stack = headerColumn(block);
    if (session->lastPrompt)
        stack->addWidget(textBox(QStringLiteral("Letzter Prompt"), *session->lastPrompt, false));
    if (session->lastMessage)
        stack->addWidget(textBox(QStringLiteral("Letzte Antwort"), *session->lastMessage, true));
    return block;
}

QWidget* SessionDetail::titleRow()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(new StatusDot(session->state, 11, row));
    line->addWidget(BrandText::oneLineLabel(session->folderName(), Brand::font(22, QFont::ExtraBold), Brand::text));
    line->addWidget(new AgentTag(session->agent, true, row));
    line->addWidget(BrandText::label(SessionLook::text(session->state), Brand::font(13), SessionLook::color(session->state)));
    line->addStretch(1);
    return row;
}

QWidget* SessionDetail::tilesRow()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(18);
    for (const SessionDetailModel::Tile& tile : SessionDetailModel::tiles(*session, store))
        line->addWidget(new Stat(tile.title, tile.value, row));
    line->addStretch(1);
    return row;
}

QWidget* SessionDetail::actionsRow()
{
    auto* row = new QWidget;
    // The actions wrap onto a second line where the page is narrow.
    auto* line = new FlowLayout(8, row);
    line->setContentsMargins(0, 0, 0, 0);
    const QPointer<AgentSession> target = session;
    auto add = [&](const QString& text, const QString& icon, auto&& run) {
        QPushButton* button = action(text, icon, row);
        connect(button, &QPushButton::clicked, row, [target, run] {
            if (target)
                run(*target);
        });
        line->addWidget(button);
        return button;
    };
    if (SessionDetailModel::offersTerminal(*session))
        add(QStringLiteral("Zum Terminal"), QStringLiteral("terminal"),
            [](AgentSession& s) { TerminalControl::focus(*s.tty); });
    add(QStringLiteral("Im neuen Fenster fortsetzen"), QStringLiteral("arrow.clockwise"), &resume)
        ->setEnabled(SessionDetailModel::canResume(*session));
    if (SessionDetailModel::offersTerminal(*session))
        line->addWidget(new TerminalDictationButton(session, false, row));
    add(SessionDetailModel::handoffLabel(session->agent), QStringLiteral("arrow.left.arrow.right"),
        [](AgentSession& s) { Handoff::session(s); })
        ->setToolTip(SessionDetailModel::handoffToolTip(session->agent));
    add(QStringLiteral("Im Dateimanager"), QStringLiteral("folder"), [](AgentSession& s) { DesktopOpener::reveal(s.cwd); });
    add(QStringLiteral("Sitzungs-ID kopieren"), QStringLiteral("doc.on.doc"), [](AgentSession& s) {
        if (Clipboard* clipboard = Clipboard::shared())
            clipboard->setText(s.id);
    });
    if (SessionDetailModel::offersTranscript(*session))
        add(QStringLiteral("Protokoll"), QStringLiteral("doc.text"),
            [](AgentSession& s) { DesktopOpener::reveal(*s.transcriptPath); });
    if (SessionDetailModel::offersReplay(*session)) {
        QPushButton* replay = add(QStringLiteral("Wiedergabe"), QStringLiteral("play.rectangle"),
                                  [](AgentSession& s) { Karvex::shared().replay(s.id); });
        const bool installed = Karvex::shared().installed();
        replay->setEnabled(installed);
        replay->setToolTip(SessionDetailModel::replayToolTip(installed));
    }
    return row;
}

QWidget* SessionDetail::textBox(const QString& title, const QString& text, bool scrolls)
{
    auto* box = new QGroupBox(title);
    auto* inner = new QVBoxLayout(box);
    QLabel* label = selectable(BrandText::label(text, Brand::font(13), Brand::text));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (!scrolls) {
        label->setMaximumHeight(6 * label->fontMetrics().lineSpacing());
        inner->addWidget(label);
        return box;
    }
    auto* scroll = new QScrollArea(box);
    scroll->setWidget(label);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(140);
    inner->addWidget(scroll);
    return box;
}

QWidget* SessionDetail::eventHeader()
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(18, 8, 18, 8);
    line->addWidget(BrandText::label(QStringLiteral("Verlauf"), Brand::font(14, QFont::Bold), Brand::text));
    line->addStretch(1);
    filter = new QLineEdit(row);
    filter->setPlaceholderText(QStringLiteral("Filtern"));
    filter->setFixedWidth(200);
    connect(filter, &QLineEdit::textChanged, proxy, &SessionEventFilter::setText);
    line->addWidget(filter);
    return row;
}
