/*
 * Builds one scrolling column of setup cards a single time and afterwards updates the same widgets
 * in place. Signals from the setup model and the stores lead to `refresh`, which takes a snapshot
 * of facts, derives the steps from it and passes those it finds to `applyStep`. That method keeps
 * a copy of the step, and a click on a card's main button goes to `press`, which works from that
 * copy and fresh facts. Widgets are found in hashes keyed by step kind, where a missing entry
 * reads as null and means the card has no such part.
 */
#include "SetupView.h"
#include "SetupByHand.h"
#include "SetupMark.h"
#include "SetupStepCard.h"
#include "agents/AgentCheck.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandCard.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/BrandWordmark.h"
#include "ui/views/SegmentedControl.h"
#include "core/AppEvents.h"
#include "core/Defaults.h"
#include "ui/DashboardSelection.h"
#include "projects/FrameworkStore.h"
#include "ui/views/FolderField.h"
#include "projects/ProjectRoot.h"
#include "projects/ProjectStore.h"
#include "sessions/SetupModel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using SetupSteps::Kind;

namespace {
// The kinds that `refresh` walks through: one absent from the current steps has its card hidden,
// and one missing from this list would never be updated. Each entry needs a card, because
// `refresh` uses it without a null check.
constexpr Kind kOrder[] = {Kind::agentChoice, Kind::node,    Kind::claude,   Kind::codex,
                           Kind::connect,     Kind::project, Kind::framework};

QLabel* wrapping(QLabel* label)
{
    label->setWordWrap(true);
    return label;
}

void openDashboardOn(SidebarItem::Kind kind)
{
    DashboardSelection::shared().show(SidebarItem(kind));
}
}

SetupView::SetupView(QWidget* parent)
    : QScrollArea(parent)
    , column(new QWidget)
    , bannerText(wrapping(BrandText::label(QString(), Brand::font(12.5, QFont::DemiBold), Brand::amber)))
    , noteText(wrapping(BrandText::label(QString(), Brand::font(12.5, QFont::DemiBold), Brand::lime)))
{
    // The column follows the viewport's width, so wrapped labels break again on resize. The
    // permanent vertical bar keeps that width unchanged when cards appear or vanish.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Brand::bg);
    ground.setColor(QPalette::Base, Brand::bg);
    setPalette(ground);
    // Viewport and column fill with the same ground, since the column stops at 720 pixels and a
    // wider window shows the viewport beside it.
    viewport()->setAutoFillBackground(true);
    column->setAutoFillBackground(true);
    column->setPalette(ground);
    column->setMaximumWidth(720);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(16);
    layout->addWidget(header());
    banner = noteCard(nullptr, bannerText);
    note = noteCard(new SetupMark(SetupMark::Shape::arrow, 16), noteText);
    layout->addWidget(banner);
    layout->addWidget(note);
    // Cards are appended to the column in call order, so these calls set the order on screen.
    buildAgentChoice();
    buildNode();
    buildAgent(Kind::claude);
    buildAgent(Kind::codex);
    buildConnect();
    buildProject();
    buildFramework();
    layout->addWidget(closingRow());
    layout->addStretch(1);
    setWidget(column);

    SetupModel& model = SetupModel::shared();
    connect(&model, &SetupModel::changed, this, &SetupView::refresh);
    connect(&AgentCheck::shared(), &AgentCheck::changed, this, &SetupView::refresh);
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &SetupView::refresh);
    connect(&FrameworkStore::shared(), &FrameworkStore::changed, this, &SetupView::refresh);
    connect(&Defaults::shared(), &Defaults::changed, this, &SetupView::refresh);
    // Back from the terminal: whatever the user did there shows without a button.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        // The signal also reports the change to inactive, so the check is limited to becoming
        // active.
        if (state == Qt::ApplicationActive)
            SetupModel::shared().recheck();
    });
    // Has to come after the build calls: `refresh` uses `agents`, `folder`, the hook marks and the
    // busy indicators unconditionally, and those pointers hold no value before that.
    refresh();
}

QWidget* SetupView::header()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new BrandWordmark(17, true));
    QLabel* heading = BrandText::label(QStringLiteral("Einrichtung"), Brand::font(24, QFont::Black), Brand::text);
    heading->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(heading);
    layout->addWidget(wrapping(BrandText::label(SetupSteps::intro(), Brand::font(13), Brand::muted)));
    return box;
}

// Without a mark the row starts with the amber warning symbol instead; the constructor uses that
// for the banner and passes an arrow mark for the note.
BrandCard* SetupView::noteCard(SetupMark* mark, QLabel* text)
{
    auto* card = new BrandCard;
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    if (mark) {
        row->addWidget(mark, 0, Qt::AlignTop);
    } else {
        auto* icon = new QLabel;
        icon->setPixmap(Symbols::icon(u"exclamationmark.triangle.fill"_symbol, 16, Brand::amber).pixmap(16, 16));
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    row->addWidget(text, 1);
    return card;
}

SetupStepCard* SetupView::addCard(Kind kind)
{
    auto* card = new SetupStepCard;
    cards.insert(kind, card);
    // The cast relies on the constructor having installed a QVBoxLayout on the column before the
    // first card is added.
    static_cast<QVBoxLayout*>(column->layout())->addWidget(card);
    return card;
}

// The button starts without text because `applyStep` sets its label, visibility and enabled state.
// The click captures the kind and not a step, so `press` looks up the step shown at that moment.
BrandPrimaryButton* SetupView::addPrimary(Kind kind, QLayout* into)
{
    auto* button = new BrandPrimaryButton(QString());
    primaries.insert(kind, button);
    connect(button, &QPushButton::clicked, this, [this, kind] { press(kind); });
    into->addWidget(button);
    return button;
}

// Needs `addCard` for the same kind first, since the card is looked up and used without a null
// check.
void SetupView::addByHand(Kind kind)
{
    auto* box = new SetupByHand;
    byHands.insert(kind, box);
    cards.value(kind)->content()->addWidget(box);
}

void SetupView::buildAgentChoice()
{
    SetupStepCard* card = addCard(Kind::agentChoice);
    agents = new SegmentedControl(agentChoices());
    agents->setObjectName(QStringLiteral("agentChoice"));
    agents->setFixedWidth(280);
    card->content()->addWidget(agents, 0, Qt::AlignLeft);
    connect(agents, &SegmentedControl::picked, this, [](const QString& agent) { Defaults::shared().set(kDefaultAgent, agent); });
}

void SetupView::buildNode()
{
    SetupStepCard* card = addCard(Kind::node);
    auto* row = new QHBoxLayout;
    addPrimary(Kind::node, row);
    row->addStretch(1);
    card->content()->addLayout(row);
    addByHand(Kind::node);
}

// Serves both agent kinds. The plain command and the by-hand box are alternatives in the same
// place: `applyStep` hides the command as soon as the step carries a by-hand line.
void SetupView::buildAgent(Kind kind)
{
    SetupStepCard* card = addCard(kind);
    auto* row = new QHBoxLayout;
    addPrimary(kind, row);
    row->addStretch(1);
    card->content()->addLayout(row);
    QLabel* command = BrandText::label(QString(), Brand::mono(11), Brand::subtle);
    command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    commands.insert(kind, command);
    hints.insert(kind, wrapping(BrandText::label(QString(), Brand::font(11), Brand::subtle)));
    card->content()->addWidget(command);
    addByHand(kind);
    card->content()->addWidget(hints.value(kind));
}

void SetupView::buildConnect()
{
    SetupStepCard* card = addCard(Kind::connect);
    auto* lines = new QHBoxLayout;
    lines->setSpacing(14);
    // `refresh` fills these slots at index int(agent), so the Agent values used there must be 0
    // and 1.
    for (int i = 0; i < 2; ++i) {
        auto* line = new QHBoxLayout;
        line->setSpacing(5);
        hookMarks[i] = new SetupMark(SetupMark::Shape::ring, 13);
        hookLines[i] = BrandText::label(QString(), Brand::font(11.5), Brand::muted);
        line->addWidget(hookMarks[i]);
        line->addWidget(hookLines[i]);
        lines->addLayout(line);
    }
    lines->addStretch(1);
    card->content()->addLayout(lines);
    auto* row = new QHBoxLayout;
    addPrimary(Kind::connect, row);
    hookBusy = BrandText::busyIndicator();
    row->addWidget(hookBusy);
    row->addStretch(1);
    card->content()->addLayout(row);
    hookMessage = wrapping(BrandText::label(QString(), Brand::font(11.5), Brand::muted));
    card->content()->addWidget(hookMessage);
}

void SetupView::buildProject()
{
    SetupStepCard* card = addCard(Kind::project);
    card->content()->addWidget(BrandText::label(QStringLiteral("Speicherort für neue Projekte"), Brand::font(11.5), Brand::muted));
    folder = new FolderField(QStringLiteral("~/Projects"), false);
    // The setting is written before the model is told, so whoever reacts to the notice finds the
    // new path in Defaults.
    connect(folder, &FolderField::pathChanged, this, [](const QString& path) {
        Defaults::shared().set(ProjectRoot::kSetting, path);
        SetupModel::shared().notifyChanged();
    });
    card->content()->addWidget(folder);
    auto* row = new QHBoxLayout;
    addPrimary(Kind::project, row);
    // Kept out of `primaries`, so refreshes leave this button's text and state alone.
    auto* builder = new QPushButton(QStringLiteral("Funnel-Builder öffnen"));
    connect(builder, &QPushButton::clicked, this, [] { openDashboardOn(SidebarItem::Kind::funnelBuilder); });
    row->addWidget(builder);
    row->addStretch(1);
    card->content()->addLayout(row);
}

void SetupView::buildFramework()
{
    SetupStepCard* card = addCard(Kind::framework);
    auto* row = new QHBoxLayout;
    addPrimary(Kind::framework, row);
    auto* page = new QPushButton(QStringLiteral("Zum Framework"));
    connect(page, &QPushButton::clicked, this, [] { openDashboardOn(SidebarItem::Kind::framework); });
    row->addWidget(page);
    frameworkBusy = BrandText::busyIndicator();
    frameworkBusyText = BrandText::label(QString(), Brand::font(11.5), Brand::muted);
    row->addWidget(frameworkBusy);
    row->addWidget(frameworkBusyText);
    row->addStretch(1);
    card->content()->addLayout(row);
    QLabel* failure = wrapping(BrandText::label(QString(), Brand::font(11.5), Brand::danger));
    failure->setObjectName(QStringLiteral("failure"));
    // The one card with a failure label; for other kinds `applyStep` gets null from `failures` and
    // skips that part.
    failures.insert(Kind::framework, failure);
    card->content()->addWidget(failure);
}

QWidget* SetupView::closingRow()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 4, 0, 0);
    recheck = new QPushButton(Symbols::icon(u"arrow.clockwise"_symbol, 14, Brand::text), QStringLiteral("Erneut prüfen"));
    connect(recheck, &QPushButton::clicked, this, [] { SetupModel::shared().recheck(); });
    checking = BrandText::busyIndicator();
    auto* done = new QPushButton(QStringLiteral("Fertig"));
    connect(done, &QPushButton::clicked, this, &SetupView::finished);
    row->addWidget(recheck);
    row->addWidget(checking);
    row->addStretch(1);
    row->addWidget(done);
    return box;
}

// Combines two sources: the step as last shown, which gives command and terminal, and facts read
// afresh, which decide what connect and framework do. If the kind was never shown, the lookup
// gives a default-made Step.
void SetupView::press(Kind kind)
{
    SetupModel& model = SetupModel::shared();
    const SetupSteps::Step step = shown.value(kind);
    const SetupSteps::Facts facts = SetupSteps::current();
    switch (kind) {
    case Kind::node:
    case Kind::claude:
    case Kind::codex:
        // The test guards the dereference of the optional terminal. Without one, node opens its
        // download and the two agent kinds do nothing.
        if (step.terminal)
            model.runInTerminal(step.command, *step.terminal);
        else if (kind == Kind::node)
            model.openNodeDownload();
        break;
    case Kind::connect:
        model.connectAgents(facts.claude.installed, facts.codex.installed);
        break;
    case Kind::project:
        Q_EMIT AppEvents::shared().openNewProject();
        break;
    case Kind::framework:
        if (facts.frameworkInstalled)
            FrameworkStore::shared().linkSkills();
        else
            FrameworkStore::shared().install();
        break;
    case Kind::agentChoice:
        break;
    }
}

void SetupView::applyStep(const SetupSteps::Step& step)
{
    shown.insert(step.kind, step);
    cards.value(step.kind)->apply(step);
    if (QPushButton* button = primaries.value(step.kind)) {
        // A focused button that turns off hands its focus to the next field, which then selects
        // its text for the next key press to replace: the view keeps the focus instead.
        if (button->hasFocus() && !(step.primary && step.primaryEnabled))
            setFocus(Qt::OtherFocusReason);
        button->setVisible(step.primary.has_value());
        button->setText(step.primary.value_or(QString()));
        button->setEnabled(step.primaryEnabled);
    }
    if (QLabel* failure = failures.value(step.kind)) {
        failure->setText(step.failure.value_or(QString()));
        failure->setVisible(step.failure.has_value());
    }
    if (SetupByHand* box = byHands.value(step.kind))
        box->setCommand(step.byHand);
    if (QLabel* command = commands.value(step.kind)) {
        // Recognised by the button's exact label: with another wording, or no primary at all, the
        // comparison is false and both command and hint disappear. With "Installieren" and a
        // by-hand line set, the command gives way to the by-hand box and the hint stays.
        const bool installing = step.primary == QStringLiteral("Installieren");
        command->setText(step.command);
        command->setVisible(installing && !step.byHand);
        // `buildAgent` inserts command and hint together, so a command found here guarantees a
        // hint.
        hints.value(step.kind)->setText(step.hint);
        hints.value(step.kind)->setVisible(installing);
    }
}

void SetupView::refresh()
{
    // One snapshot serves the banner, the cards and the hook lines, so they can't show different
    // states.
    const SetupSteps::Facts facts = SetupSteps::current();
    const auto bannerLine = SetupSteps::missingBanner(facts);
    banner->setVisible(bannerLine.has_value());
    bannerText->setText(bannerLine.value_or(QString()));
    const auto noteLine = SetupSteps::takeOverNote(facts);
    note->setVisible(noteLine.has_value());
    noteText->setText(noteLine.value_or(QString()));
    agents->setValue(rawValue(facts.defaultAgent));

    const QList<SetupSteps::Step> steps = SetupSteps::steps(facts);
    for (const Kind kind : kOrder) {
        const auto found = std::find_if(steps.begin(), steps.end(), [kind](const SetupSteps::Step& s) { return s.kind == kind; });
        // A step left out hides its card, but its last copy stays in `shown`.
        cards.value(kind)->setVisible(found != steps.end());
        if (found != steps.end())
            applyStep(*found);
    }

    const Agent both[] = {Agent::claude, Agent::codex};
    for (const Agent agent : both) {
        const int i = int(agent);
        hookMarks[i]->setShape(SetupSteps::hooksOf(facts, agent) ? SetupMark::Shape::tick : SetupMark::Shape::ring);
        hookLines[i]->setText(label(agent) + QStringLiteral(": ") + SetupSteps::hookStatus(facts, agent));
    }
    hookBusy->setVisible(facts.hookBusy);
    hookMessage->setVisible(facts.hookMessage.has_value());
    hookMessage->setText(facts.hookMessage.value_or(QString()));
    // Writes the field on a real difference alone, so a refresh while both paths agree doesn't
    // touch what the user is editing.
    if (folder->path() != ProjectRoot::path())
        folder->setPath(ProjectRoot::path());
    frameworkBusy->setVisible(facts.frameworkBusy.has_value());
    frameworkBusyText->setVisible(facts.frameworkBusy.has_value());
    frameworkBusyText->setText(facts.frameworkBusy.value_or(QString()));
    recheck->setEnabled(!facts.checking);
    checking->setVisible(facts.checking);
}
