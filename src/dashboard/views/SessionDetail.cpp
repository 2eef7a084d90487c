/*
 * Lays out the page of one agent session and keeps it current. The constructor builds each part
 * once; after that, changes of the session or the store lead to `refresh`, which writes new values
 * into the existing widgets. The actions row is the exception: `showActions` swaps it when the
 * offered set differs from `shownActions`. Events take a separate path, from `SessionEventList`
 * through the filter proxy to the list view. The session is held by a `QPointer`, the store by
 * reference, so the store must outlive the page.
 */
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
#include "ui/views/OneLineLabel.h"
#include "ui/views/SecondaryButton.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>

namespace {
// Returns the label it was given, so the call can wrap one inside an `addWidget` or an assignment.
QLabel* selectable(QLabel* label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Continues a session in a new terminal window at its folder. Nothing opens when the agent check
// fails or the agent has no resume command for this id.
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
    , shownActions(SessionDetailModel::actions(session))
    , list(new SessionEventList(&session, this))
    , proxy(new SessionEventFilter(this))
    , events(new QListView(this))
{
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    headerStack->setContentsMargins(18, 18, 18, 18);
    headerStack->setSpacing(10);
    headerStack->addWidget(titleRow());
    folder = BrandText::oneLineLabel(session.cwd, Brand::mono(12.5), Brand::secondary, headerBlock);
    // Cuts at the left, so the last folders of a long path stay readable; the tooltip has the
    // whole path.
    folder->setElideMode(Qt::ElideLeft);
    folder->setToolTip(session.cwd);
    headerStack->addWidget(selectable(folder));
    headerStack->addWidget(tilesRow());
    // `shownActions` was filled from the same session in the initializer list, so the first
    // `refresh` finds this row up to date and keeps it.
    actions = actionsRow();
    headerStack->addWidget(actions);
    headerStack->addWidget(new SessionAttention(session, store, headerBlock));
    promptBox = textBox(QStringLiteral("Letzter Prompt"), false, promptText);
    answerBox = textBox(QStringLiteral("Letzte Antwort"), true, answerText);
    headerStack->addWidget(promptBox);
    headerStack->addWidget(answerBox);
    column->addWidget(headerBlock);
    // The view sees the list through the proxy, so filtering hides rows without touching the log
    // itself.
    proxy->setSourceModel(list);
    events->setModel(proxy);
    events->setItemDelegate(new SessionEventDelegate(events));
    events->setFrameShape(QFrame::NoFrame);
    events->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows differ in height with the number of detail lines; uniform sizes would give each the
    // height of the first.
    events->setUniformItemSizes(false);
    events->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(new Hairline(this));
    column->addWidget(eventHeader());
    column->addWidget(events, 1);
    // The prompt and answer boxes are made with empty texts, so they need this first pass to be
    // filled or hidden.
    refresh();
    connect(&session, &AgentSession::changed, this, &SessionDetail::refresh);
    connect(&store, &Store::changed, this, &SessionDetail::refresh);
}

// Everything shown follows the session in place; only a changed set of actions makes a row.
void SessionDetail::refresh()
{
    // The pointer turns null when the session is destroyed; the page then keeps what it last
    // showed.
    if (!session)
        return;
    dot->setState(session->state);
    name->setFullText(session->folderName());
    stateText->setText(SessionLook::text(session->state));
    BrandText::setColor(stateText, SessionLook::color(session->state));
    folder->setFullText(session->cwd);
    folder->setToolTip(session->cwd);
    const QList<SessionDetailModel::Tile> tiles = SessionDetailModel::tiles(*session, store);
    // Values are matched to tiles by position, which relies on `tiles` keeping its order. The
    // double bound guards against lists of different length; a surplus on either side is left
    // alone.
    for (qsizetype i = 0; i < tiles.size() && i < stats.size(); ++i)
        stats.at(i)->setValue(tiles.at(i).value);
    // Has to come before the button states below: a new row replaces `resumeButton` and
    // `replayButton`, and the fresh ones need their states set.
    showActions();
    resumeButton->setEnabled(SessionDetailModel::canResume(*session));
    // Null when the current row offers no replay.
    if (replayButton) {
        const bool installed = Karvex::shared().installed();
        replayButton->setEnabled(installed);
        replayButton->setToolTip(SessionDetailModel::replayToolTip(installed));
    }
    promptText->setText(session->lastPrompt.value_or(QString()));
    // Presence decides, not length: a prompt that is set but empty still shows its box.
    promptBox->setVisible(session->lastPrompt.has_value());
    answerText->setText(session->lastMessage.value_or(QString()));
    answerBox->setVisible(session->lastMessage.has_value());
}

// Later: the old row may hold the button whose press led here.
void SessionDetail::showActions()
{
    const SessionDetailModel::Actions wanted = SessionDetailModel::actions(*session);
    // Most changes of a session leave the set alone, and then the row with its focus and hover
    // stays untouched.
    if (wanted == shownActions)
        return;
    shownActions = wanted;
    QWidget* made = actionsRow();
    // `replaceWidget` hands back the old layout item, which now belongs to the caller. Deleting it
    // frees the item only; the old row itself lives on until `deleteLater` takes effect.
    delete headerStack->replaceWidget(actions, made);
    // The old row is out of the layout but still a child of the header, so unhidden it would be
    // drawn over the new one until it is deleted.
    actions->hide();
    actions->deleteLater();
    actions = made;
    // The new row stands in place at once, so a redraw never shows the page without it.
    actions->show();
    // Lays the header out now instead of on the next event loop pass.
    headerStack->activate();
}

QWidget* SessionDetail::titleRow()
{
    auto* row = new QWidget(headerBlock);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    dot = new StatusDot(session->state, 11, row);
    line->addWidget(dot);
    name = BrandText::oneLineLabel(session->folderName(), Brand::font(22, QFont::ExtraBold), Brand::text, row);
    line->addWidget(name);
    line->addWidget(new AgentTag(session->agent, true, row));
    stateText = BrandText::label(SessionLook::text(session->state), Brand::font(13), SessionLook::color(session->state), row);
    line->addWidget(stateText);
    line->addStretch(1);
    return row;
}

// The tiles of an agent stay the same ones; their values follow.
QWidget* SessionDetail::tilesRow()
{
    auto* row = new QWidget(headerBlock);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(18);
    for (const SessionDetailModel::Tile& tile : SessionDetailModel::tiles(*session, store)) {
        // Appended in the order of `tiles`, which `refresh` uses to find the tile for each value.
        stats.append(new Stat(tile.title, tile.value, row));
        line->addWidget(stats.last());
    }
    line->addStretch(1);
    return row;
}

// Builds a complete row for the actions offered right now and points `resumeButton` and
// `replayButton` at its buttons. It does not place the row; the constructor or `showActions` does
// that.
QWidget* SessionDetail::actionsRow()
{
    auto* row = new QWidget(headerBlock);
    // The actions wrap onto a second line where the page is narrow.
    auto* line = new FlowLayout(8, row);
    line->setContentsMargins(0, 0, 0, 0);
    // A button can outlast the session, so the handlers keep a guarded pointer and do nothing once
    // it is null.
    const QPointer<AgentSession> target = session;
    auto add = [&](const QString& text, const QString& icon, auto&& run) {
        QPushButton* button = SecondaryButton::make(text, icon, SecondaryButton::Size::compact, row);
        // `row` is the context object, so these connections end together with the row. `run` is
        // copied into the handler because `add` is gone by the time of a click.
        connect(button, &QPushButton::clicked, row, [target, run] {
            if (target)
                run(*target);
        });
        line->addWidget(button);
        return button;
    };
    const SessionDetailModel::Actions offered = SessionDetailModel::actions(*session);
    if (offered.terminal)
        add(QStringLiteral("Zum Terminal"), u"terminal"_symbol,
            [](AgentSession& s) { TerminalControl::focus(*s.tty); });
    resumeButton = add(QStringLiteral("Im neuen Fenster fortsetzen"), u"arrow.clockwise"_symbol, &resume);
    if (offered.terminal)
        line->addWidget(new TerminalDictationButton(session, false, row));
    add(SessionDetailModel::handoffLabel(offered.agent), u"arrow.left.arrow.right"_symbol,
        [](AgentSession& s) { Handoff::session(s); })
        ->setToolTip(SessionDetailModel::handoffToolTip(offered.agent));
    add(QStringLiteral("Im Dateimanager"), u"folder"_symbol, [](AgentSession& s) { DesktopOpener::reveal(s.cwd); });
    add(QStringLiteral("Sitzungs-ID kopieren"), u"doc.on.doc"_symbol, [](AgentSession& s) {
        // Without a shared clipboard the click does nothing.
        if (Clipboard* clipboard = Clipboard::shared())
            clipboard->setText(s.id);
    });
    if (offered.transcript)
        add(QStringLiteral("Protokoll"), u"doc.text"_symbol,
            [](AgentSession& s) { DesktopOpener::reveal(*s.transcriptPath); });
    // Set to null as well, not just left alone: the former button goes with its row, and `refresh`
    // must not reach it.
    replayButton = offered.replay ? add(QStringLiteral("Wiedergabe"), u"play.rectangle"_symbol,
                                        [](AgentSession& s) { Karvex::shared().replay(s.id); })
                                  : nullptr;
    return row;
}

// Makes a titled box and hands its label back through `text`, so `refresh` can fill it. Without
// scrolling the label is capped at six lines and the rest is cut off; with scrolling the view is
// capped at 140 pixels and the rest can be reached.
QGroupBox* SessionDetail::textBox(const QString& title, bool scrolls, QLabel*& text)
{
    auto* box = new QGroupBox(title, headerBlock);
    auto* inner = new QVBoxLayout(box);
    text = selectable(BrandText::label(QString(), Brand::font(13), Brand::text));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (!scrolls) {
        // With a line spacing of 16 the cap is 96 pixels.
        text->setMaximumHeight(6 * text->fontMetrics().lineSpacing());
        inner->addWidget(text);
        return box;
    }
    auto* scroll = new QScrollArea(box);
    scroll->setWidget(text);
    // Lets the label take the width of the view, so its text wraps there instead of running off to
    // the side.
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
    // Goes straight to the proxy, so the list narrows with each key typed.
    connect(filter, &QLineEdit::textChanged, proxy, &SessionEventFilter::setText);
    line->addWidget(filter);
    return row;
}
