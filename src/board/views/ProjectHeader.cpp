/*
 * Builds the head of a project page once and afterwards only refills it. The constructor stacks
 * the rows with empty texts, and refresh() copies the project into a member before passing its
 * values to the widgets. The click handlers that capture `this` read that member when they run, so
 * they act on the project shown last. refreshFigures() can also run alone when sessions change,
 * and it then uses the copy from the last refresh(). Widgets whose content depends on the project
 * are kept as members for this purpose.
 */
#include "ProjectHeader.h"
#include "preview/PreviewLauncher.h"
#include "runs/views/MainAgentToggle.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BareLayout.h"
#include "ui/views/BrandText.h"
#include "ui/views/OneLineLabel.h"
#include "ui/views/SecondaryButton.h"
#include "board/ProjectPageModel.h"
#include "core/Text.h"
#include "ui/views/Stat.h"
#include "ui/views/FlowLayout.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace M = ProjectPageModel;

namespace {
// Every control of the action row in the compact size.
constexpr auto kControls = SecondaryButton::Size::compact;

QPushButton* action(const QString& text, const QString& symbol, const QString& objectName)
{
    QPushButton* button = SecondaryButton::make(text, symbol, kControls);
    button->setObjectName(objectName);
    return button;
}

QToolButton* symbolButton(const QString& symbol)
{
    auto* button = new QToolButton;
    SecondaryButton::dress(button, symbol, kControls);
    return button;
}

// Starts from the compact symbol button and adds a text beside the icon. InstantPopup opens the
// menu on a plain press, without a separate arrow or a delay. The button is the menu's parent, so
// both go together.
QToolButton* menuButton(const QString& text, const QString& symbol)
{
    QToolButton* button = symbolButton(symbol);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(new QMenu(button));
    return button;
}
}

ProjectHeader::ProjectHeader(Store& sessions, QWidget* parent)
    : QWidget(parent), sessions(sessions)
{
    setObjectName(QStringLiteral("projectHeader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    column->addWidget(titleRow());
    column->addWidget(goalRow());
    figureRow = new QHBoxLayout;
    figureRow->setSpacing(18);
    // The stretch has to stay the last item: refreshFigures() inserts the tiles in front of it by
    // index, which keeps them together on the left.
    figureRow->addStretch(1);
    column->addLayout(figureRow);
    column->addWidget(gitRow());
    column->addWidget(actionRow());
}

// What stands in the way of the first commit, or why git could not be read, and the first commit.
QWidget* ProjectHeader::gitRow()
{
    auto* row = new QWidget;
    auto* line = new QVBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    gitNote = BrandText::label({}, Brand::font(12.5), Brand::amber);
    gitNote->setObjectName(QStringLiteral("gitNote"));
    gitNote->setWordWrap(true);
    // The lines to run are copied from here.
    gitNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The note and the button below start hidden, because there is no git state to judge before
    // the first refreshFigures().
    gitNote->hide();
    line->addWidget(gitNote);
    firstCommit = action(M::kFirstCommit, QStringLiteral("checkmark.circle"), QStringLiteral("firstCommit"));
    connect(firstCommit, &QPushButton::clicked, this, [this] { ProjectStore::shared().commitEverything(project); });
    firstCommit->hide();
    line->addWidget(firstCommit, 0, Qt::AlignLeft);
    return row;
}

QWidget* ProjectHeader::titleRow()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    name = BrandText::oneLineLabel({}, Brand::font(22, QFont::ExtraBold), Brand::text);
    name->setObjectName(QStringLiteral("projectName"));
    line->addWidget(name, 0, Qt::AlignBottom);
    path = new OneLineLabel;
    path->setObjectName(QStringLiteral("projectPath"));
    // Cuts the front of a long path, so the end with the project's own folder stays readable:
    // /home/me/work/shop may become …/work/shop.
    path->setElideMode(Qt::ElideLeft);
    path->setFont(Brand::mono(12.5));
    BrandText::setColor(path, BrandText::secondary());
    // The path's own baseline sits on the name's.
    line->addWidget(path, 1, Qt::AlignBottom);
    return row;
}

QWidget* ProjectHeader::goalRow()
{
    auto* row = new QWidget;
    auto* line = new QVBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    goal = BrandText::label({}, Brand::font(13), BrandText::secondary());
    goal->setObjectName(QStringLiteral("goal"));
    goal->setWordWrap(true);
    // Caps the goal at two text lines: with a line spacing of 17 pixels the label gets at most 34,
    // however long the goal is.
    goal->setMaximumHeight(2 * goal->fontMetrics().lineSpacing());
    line->addWidget(goal);
    goalWarning = new QPushButton(Symbols::icon(u"exclamationmark.triangle.fill"_symbol, 13, Brand::amber),
                                  M::kGoalMissing);
    goalWarning->setObjectName(QStringLiteral("goalMissing"));
    goalWarning->setFlat(true);
    goalWarning->setFont(Brand::font(13));
    goalWarning->setCursor(Qt::PointingHandCursor);
    goalWarning->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; }"));
    BrandText::setColor(goalWarning, Brand::amber);
    // Leads to the same signal as the Steckbrief button in the action row, so the page needs only
    // one handler for both.
    connect(goalWarning, &QPushButton::clicked, this, &ProjectHeader::briefRequested);
    line->addWidget(goalWarning, 0, Qt::AlignLeft);
    return row;
}

QWidget* ProjectHeader::actionRow()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("actionRow"));
    auto* flow = new FlowLayout(8, row);
    QPushButton* newTask = action(QStringLiteral("Aufgabe"), u"plus"_symbol, QStringLiteral("newTask"));
    connect(newTask, &QPushButton::clicked, this, &ProjectHeader::newTaskRequested);
    flow->addWidget(newTask);
    // Has no text yet, because the title depends on the project's agent. refreshActions() fills it
    // in, as it does for the autopilot and trust buttons.
    plan = action({}, u"wand.and.stars"_symbol, QStringLiteral("plan"));
    connect(plan, &QPushButton::clicked, this, &ProjectHeader::planRequested);
    flow->addWidget(plan);
    preview = action(QStringLiteral("Vorschau"), u"iphone.and.arrow.forward"_symbol, QStringLiteral("preview"));
    connect(preview, &QPushButton::clicked, this, [this] { PreviewLauncher::show(project); });
    flow->addWidget(preview);
    QPushButton* brief =
        action(QStringLiteral("Steckbrief"), u"list.bullet.rectangle"_symbol, QStringLiteral("brief"));
    connect(brief, &QPushButton::clicked, this, &ProjectHeader::briefRequested);
    flow->addWidget(brief);
    flow->addWidget(makeTrustMenu());
    publish = action(QStringLiteral("Online stellen"), u"globe"_symbol, QStringLiteral("publish"));
    connect(publish, &QPushButton::clicked, this, &ProjectHeader::publishRequested);
    flow->addWidget(publish);
    autopilot = action({}, u"forward.circle"_symbol, QStringLiteral("autopilot"));
    autopilot->setToolTip(M::kAutopilotHelp);
    connect(autopilot, &QPushButton::clicked, this,
            [this] { M::toggleAutopilot(ProjectStore::shared(), project); });
    flow->addWidget(autopilot);
    flow->addWidget(makeMoreMenu());
    // Starts with a null id, since no project is known while the row is built. refresh() hands
    // over the real id as soon as it differs from the stored one.
    mainAgent = new MainAgentToggle(QUuid());
    QToolButton* refreshGit = symbolButton(u"arrow.clockwise"_symbol);
    refreshGit->setObjectName(QStringLiteral("refreshGit"));
    refreshGit->setToolTip(M::kRefreshHelp);
    connect(refreshGit, &QToolButton::clicked, this, [this] { ProjectStore::shared().refreshGit(project); });
    // The lone symbol button wraps together with the agent switch, never alone onto a line.
    auto* lastPair = new QHBoxLayout;
    lastPair->setContentsMargins(0, 0, 0, 0);
    // Takes over the spacing of the surrounding flow, so the gap inside the pair looks like the
    // gaps between the other controls.
    lastPair->setSpacing(int(flow->flowSpacing()));
    lastPair->addWidget(mainAgent);
    lastPair->addWidget(refreshGit);
    flow->addWidget(BareLayout::holding(lastPair));
    return row;
}

QToolButton* ProjectHeader::makeTrustMenu()
{
    trust = menuButton({}, u"shield.lefthalf.filled"_symbol);
    trust->setObjectName(QStringLiteral("trust"));
    // One checkable entry per trust level, in the order of allCases. refreshActions() fills the
    // entries by position, so M::trustItems() has to use the same order and must not return more
    // items than there are levels.
    for (const TrustLevel level : allCases<TrustLevel>()) {
        // `level` is captured by value, because the loop variable is gone when the entry is
        // chosen. `project` is read through `this` and is therefore the current one.
        QAction* item = trust->menu()->addAction(QString(), this,
                                                 [this, level] { M::chooseTrust(ProjectStore::shared(), project, level); });
        item->setCheckable(true);
        trustActions.append(item);
    }
    return trust;
}

QToolButton* ProjectHeader::makeMoreMenu()
{
    more = menuButton(QStringLiteral("Mehr"), u"ellipsis"_symbol);
    more->setObjectName(QStringLiteral("more"));
    QMenu* menu = more->menu();
    menu->addAction(QStringLiteral("Ordner im Dateimanager"), this, [this] { M::revealFolder(project); });
    menu->addAction(QStringLiteral("Projektregeln (CLAUDE.md) öffnen"), this, [this] { M::openRules(project); });
    menu->addSeparator();
    agentTerminal = menu->addAction(QString(), this, [this] { M::openAgentInTerminal(project); });
    menu->addAction(QStringLiteral("Terminal im Ordner öffnen"), this, [this] { M::openTerminalInFolder(project); });
    // The separator is kept as a member so that it can be hidden together with the branch line.
    // Otherwise the menu could end in a bare rule.
    branchSeparator = menu->addSeparator();
    branch = menu->addAction(QString());
    // The entry only tells the branch and does nothing, so it cannot be chosen.
    branch->setEnabled(false);
    return more;
}

QMenu* ProjectHeader::trustMenu() const
{
    return trust->menu();
}

QMenu* ProjectHeader::moreMenu() const
{
    return more->menu();
}

void ProjectHeader::refresh(const Project& shown)
{
    // The ids have to be compared before the assignment below, as they would be equal afterwards
    // and the agent switch would keep the previous project.
    const bool otherProject = shown.id != project.id;
    project = shown;
    if (otherProject)
        mainAgent->setProjectId(project.id);
    name->setFullText(project.name);
    name->setToolTip(project.name);
    path->setFullText(project.path);
    path->setToolTip(Text::verbatim(project.path));
    // A goal of blanks is still a goal.
    const bool hasGoal = !project.goal.isEmpty();
    goal->setText(project.goal);
    // Exactly one of the two is visible: the goal's text, or the button that asks for it.
    goal->setVisible(hasGoal);
    goalWarning->setVisible(!hasGoal);
    refreshFigures();
    refreshActions();
}

// Updates the git note, the offer of a first commit and the figure tiles. Tiles are reused as long
// as their titles stay the same, so a change of the live sessions normally costs only a few new
// values.
void ProjectHeader::refreshFigures()
{
    const QList<M::Figure> figures = M::figures(ProjectStore::shared(), project, sessions.sortedSessions());
    const std::optional<GitInfo> git = M::git(ProjectStore::shared(), project);
    const std::optional<QString> note = M::gitNote(git);
    gitNote->setText(note.value_or(QString()));
    gitNote->setVisible(note.has_value());
    firstCommit->setVisible(M::offersFirstCommit(git));
    // The count is compared first, which keeps the index within both lists. The loop then stops at
    // the first difference: for tiles A, B and figures A, C it passes index 0, fails at index 1,
    // and the row is rebuilt.
    bool sameTitles = figures.size() == tiles.size();
    for (int i = 0; sameTitles && i < figures.size(); ++i)
        sameTitles = tiles[i]->title() == figures[i].title;
    if (!sameTitles) {
        // Deleting a tile also takes it out of figureRow. The list is cleared right after, because
        // its pointers no longer lead to anything.
        qDeleteAll(tiles);
        tiles.clear();
        for (const M::Figure& figure : figures) {
            tiles.append(new Stat(figure.title, figure.value));
            // The tile is already in the list, so size() - 1 is its own position: the first goes
            // to index 0, the second to 1, and the stretch moves on behind them.
            figureRow->insertWidget(tiles.size() - 1, tiles.last());
        }
        return;
    }
    for (int i = 0; i < figures.size(); ++i)
        tiles[i]->setValue(figures[i].value);
}

void ProjectHeader::refreshActions()
{
    const Agent agent = M::effectiveAgent(project);
    const bool web = M::isWeb(project);
    plan->setText(M::planTitle(agent));
    preview->setVisible(web);
    publish->setVisible(web);
    autopilot->setVisible(web);
    // The label stands for the autopilot's state: text and symbol are set together, and only when
    // the label differs from the one on the button. The symbol must therefore not change without
    // the label.
    if (autopilot->text() != M::autopilotLabel(project)) {
        autopilot->setText(M::autopilotLabel(project));
        SecondaryButton::setSymbol(autopilot, M::autopilotSymbol(project), kControls);
    }
    trust->setText(M::trustLabel(project));
    trust->setToolTip(Text::verbatim(M::trustHelp(project)));
    const QList<M::TrustItem> items = M::trustItems(project);
    // Items and actions are matched by index, in the order in which makeTrustMenu() created the
    // entries.
    for (int i = 0; i < items.size(); ++i) {
        trustActions[i]->setText(items[i].text);
        trustActions[i]->setChecked(items[i].checked);
    }
    agentTerminal->setText(M::terminalTitle(agent));
    // Without a branch line both the separator and the entry disappear, and the text is emptied.
    const auto branchText = M::branchLine(M::git(ProjectStore::shared(), project));
    branchSeparator->setVisible(branchText.has_value());
    branch->setVisible(branchText.has_value());
    branch->setText(branchText.value_or(QString()));
}
