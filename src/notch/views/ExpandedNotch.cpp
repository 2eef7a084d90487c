/*
 * Lays out the open panel from top to bottom: header, approval cards, then either the session list
 * or the welcome, and the ticker. Changes in the store, the projects, the defaults or the pin all
 * start one zero-length timer, so a burst of them ends in a single refresh that reads everything
 * anew. Approval cards and session rows are kept as long as their keys allow; the other widgets
 * live as long as the panel and are only updated.
 */
#include "ExpandedNotch.h"
#include "runs/views/RunWindow.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/BrandWordmark.h"
#include "core/Defaults.h"
#include "maker/views/PersonaTicker.h"
#include "maker/views/PersonaWelcome.h"
#include "notch/NotchContent.h"
#include "notch/NotchController.h"
#include "notch/NotchModel.h"
#include "notch/views/AgentLimitChip.h"
#include "notch/views/SessionRow.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr qreal kHeaderSymbol = 13;

// takeAt only hands the item over, so both the item and its widget must be deleted here. A stretch
// has no widget, and deleting null does nothing.
void clear(QVBoxLayout* list)
{
    while (QLayoutItem* item = list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void closePanel()
{
    // Without a shared controller the request to close is simply dropped.
    if (NotchController* controller = NotchController::shared())
        controller->close();
}

QVBoxLayout* cardColumn(QWidget* cards)
{
    auto* column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    return column;
}
}

// The card list is built from the cards widget, so that widget must be declared before it in the
// class: members are initialised in the order of their declaration, not in the order written here.
ExpandedNotch::ExpandedNotch(Store& store, NotchModel& model, QWidget* parent)
    : QWidget(parent), store(&store), model(model), cards(new QWidget), cardList(cardColumn(cards))
{
    setObjectName(QStringLiteral("expandedNotch"));
    BrandText::setColor(this, Brand::text);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 12);
    column->setSpacing(10);
    column->addLayout(header());

    column->addWidget(cards);

    sessions = new QScrollArea;
    sessions->setObjectName(QStringLiteral("sessions"));
    sessions->setFrameShape(QFrame::NoFrame);
    sessions->setWidgetResizable(true);
    sessions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget;
    // The panel's black shows through the list.
    for (QWidget* clear : {static_cast<QWidget*>(sessions), sessions->viewport(), rows}) {
        // The three lie on top of each other, so a single one that fills its background would
        // already cover the black behind the list.
        clear->setAutoFillBackground(false);
        clear->setAttribute(Qt::WA_NoSystemBackground);
        QPalette palette = clear->palette();
        palette.setColor(QPalette::Window, Qt::transparent);
        palette.setColor(QPalette::Base, Qt::transparent);
        clear->setPalette(palette);
    }
    sessionList = new QVBoxLayout(rows);
    sessionList->setContentsMargins(0, 0, 0, 0);
    sessionList->setSpacing(6);
    // Comes after the layout is set on the rows: a scroll area doesn't show a widget whose layout
    // is added later.
    sessions->setWidget(rows);
    column->addWidget(sessions, 1);

    // Has the same stretch as the session list; refreshSessions shows just one of the two, and
    // that one fills the free height.
    welcome = new PersonaWelcome;
    column->addWidget(welcome, 1);
    ticker = new PersonaTicker;
    column->addWidget(ticker);

    soon.setSingleShot(true);
    connect(&soon, &QTimer::timeout, this, &ExpandedNotch::refresh);
    // The detour over the timer also protects running handlers: a click in a row that changes the
    // store returns before refresh can delete that row.
    const auto later = [this] { soon.start(0); };
    connect(&store, &Store::changed, &soon, later);
    connect(&ProjectStore::shared(), &ProjectStore::changed, &soon, later);
    connect(&Defaults::shared(), &Defaults::changed, &soon, later);
    connect(&model, &NotchModel::pinnedChanged, &soon, later);
    refresh();
}

// The widgets are created without a parent and get one when the constructor adds this layout to
// the panel's column.
QLayout* ExpandedNotch::header()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* mark = new BrandWordmark(13, false);
    mark->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(mark);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(10);
    claudeChip = new AgentLimitChip(QStringLiteral("CC"), QStringLiteral("Claude Code"), {});
    claudeChip->setObjectName(QStringLiteral("claudeChip"));
    codexChip = new AgentLimitChip(QStringLiteral("CX"), QStringLiteral("Codex"), {});
    codexChip->setObjectName(QStringLiteral("codexChip"));
    chips->addWidget(claudeChip);
    chips->addWidget(codexChip);
    row->addLayout(chips);
    row->addStretch(1);
    row->addSpacing(6);

    results = headerButton("results", u"eye"_symbol, {});
    results->setIcon(Symbols::icon(u"eye"_symbol, kHeaderSymbol, Brand::lime));
    results->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    results->setFont(Brand::mono(10, QFont::Bold));
    BrandText::setColor(results, Brand::lime);
    connect(results, &QToolButton::clicked, this, NotchContent::openResults);
    row->addWidget(results);
    auto* start = headerButton("start", u"plus"_symbol, QStringLiteral("Etwas Neues bauen"));
    connect(start, &QToolButton::clicked, this, NotchContent::openStart);
    row->addWidget(start);
    auto* dashboard = headerButton("dashboard", u"rectangle.grid.1x2"_symbol, QStringLiteral("Dashboard öffnen"));
    connect(dashboard, &QToolButton::clicked, this, NotchContent::openDashboard);
    row->addWidget(dashboard);
    auto* runs = headerButton("runs", u"text.bubble"_symbol, QStringLiteral("Agenten-Verlauf (Hintergrund-Läufe)"));
    connect(runs, &QToolButton::clicked, this, [] { RunWindow::show(); });
    row->addWidget(runs);
    pin = headerButton("pin", u"pin"_symbol, QStringLiteral("Offen halten"));
    // The click only changes the model; the icon follows through pinnedChanged and the next
    // refresh, so a pin set elsewhere shows the same way.
    connect(pin, &QToolButton::clicked, this, [this] { model.setPinned(!model.pinned()); });
    row->addWidget(pin);
    auto* fold = headerButton("fold", u"chevron.up"_symbol, QStringLiteral("Zuklappen (Esc)"));
    connect(fold, &QToolButton::clicked, this, closePanel);
    row->addWidget(fold);
    // Esc works whenever the panel has the keyboard.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Applies to the whole window, so it works whichever child has the focus, for example a card's
    // reason field.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, closePanel);
    return row;
}

QToolButton* ExpandedNotch::headerButton(const char* name, const QString& symbol, const QString& toolTip)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    // A click on the header leaves the keyboard where it was, so a reason being typed in a card
    // isn't interrupted.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(Symbols::icon(symbol, kHeaderSymbol, Brand::muted));
    button->setIconSize(QSize(int(kHeaderSymbol), int(kHeaderSymbol)));
    button->setToolTip(toolTip);
    return button;
}

void ExpandedNotch::refresh()
{
    if (!store)
        return;
    // Keeps the header below the notch: with a notch 32 high the content starts at 38. The
    // constructor's top margin of 0 holds only until the first refresh.
    layout()->setContentsMargins(16, int(model.notchHeight) + 6, 16, 12);
    refreshHeader();
    refreshCards();
    refreshSessions();
    refreshTicker();
}

void ExpandedNotch::refreshHeader()
{
    const bool mainOnly = NotchContent::mainOnly();
    const Agent standard = standardAgent();
    claudeChip->setLimits(store->limits());
    // Whether a chip shows depends on the limits, the main-only setting and the standard agent
    // together, so it is decided anew after each change of the limits.
    claudeChip->setVisible(NotchContent::showsClaudeChip(store->limits(), store->codexLimits(), mainOnly, standard));
    codexChip->setLimits(store->codexLimits());
    codexChip->setVisible(NotchContent::showsCodexChip(store->codexLimits(), mainOnly, standard));
    const int count = NotchContent::resultCount(ProjectStore::shared().activeTasks());
    results->setVisible(count > 0);
    results->setText(QString::number(count));
    results->setToolTip(NotchContent::resultsToolTip(count));
    pin->setIcon(Symbols::icon(model.pinned() ? u"pin.fill"_symbol : u"pin"_symbol, kHeaderSymbol,
                               model.pinned() ? Brand::lime : Brand::muted));
}

void ExpandedNotch::refreshCards()
{
    cardList.sync(store->approvals(), *store);
    // An empty column would still cost the panel's spacing of 10, so it is hidden altogether.
    cards->setVisible(!store->approvals().isEmpty());
}

void ExpandedNotch::refreshSessions()
{
    const bool greet = NotchContent::showsWelcome(*store);
    welcome->setVisible(greet);
    sessions->setVisible(!greet);
    const QList<AgentSession*> live = store->sortedSessions();
    QStringList ids;
    for (const AgentSession* session : live)
        ids.append(session->id);
    // Rows are rebuilt only when the ids or their order change: from a, b to b, a all are made
    // anew, while a change inside a session leaves them and the scroll position alone.
    if (ids == shownSessions)
        return;
    shownSessions = ids;
    clear(sessionList);
    for (AgentSession* session : live)
        sessionList->addWidget(new SessionRow(session, *store));
    // clear removed the old stretch along with the rows, so it is added again; it keeps a short
    // list at the top instead of spreading it over the height.
    sessionList->addStretch();
}

void ExpandedNotch::refreshTicker()
{
    // The setting is read at each refresh, and a change of the defaults triggers one, so the
    // ticker follows without reopening the panel.
    ticker->setVisible(Defaults::shared().boolValue(NotchController::kShowTicker));
}
