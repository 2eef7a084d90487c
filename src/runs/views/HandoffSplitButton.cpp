/*
 * Joins a primary button, a chevron menu and two shortcuts that all act on one held task. The
 * agent is resolved from that task at the moment of each action, so the handlers need no update
 * when the task or its project changes. refresh() keeps only the label and the tooltip current,
 * while the menu is filled each time it is about to open.
 */
#include "HandoffSplitButton.h"
#include "ChevronButton.h"

#include "agents/AgentCheck.h"
#include "runs/AgentChoice.h"
#include "agents/AgentResolver.h"
#include "ui/Brand.h"
#include "ui/views/BrandPrimaryButton.h"
#include "projects/ProjectStore.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QShortcut>

// Members are initialised in their declared order, so `entries` has to stay declared before
// `more`, whose constructor takes the menu.
HandoffSplitButton::HandoffSplitButton(const PipelineTask& task, bool withShortcuts, QWidget* parent)
    : QWidget(parent)
    , shown(task)
    , primary(new BrandPrimaryButton(QString(), this))
    , entries(new QMenu(this))
    , more(new ChevronButton(entries, Brand::muted, this))
    , startShortcut(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this))
    , otherShortcut(new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    primary->setCompact(true);
    primary->setFocusPolicy(Qt::NoFocus); // cards are driven by pointer and the card's shortcuts
    primary->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(primary);
    row->addWidget(more);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    const auto startValid = [this] { AgentChoice::start(shown, AgentResolver::agent(shown)); };
    const auto startOther = [this] { AgentChoice::start(shown, other(AgentResolver::agent(shown))); };
    connect(primary, &QPushButton::clicked, this, startValid);
    connect(startShortcut, &QShortcut::activated, this, startValid);
    connect(otherShortcut, &QShortcut::activated, this, startOther);
    connect(entries, &QMenu::aboutToShow, this, &HandoffSplitButton::fillMenu);
    connect(&AgentCheck::shared(), &AgentCheck::changed, this, &HandoffSplitButton::refresh);
    // Takes over the stored copy before refreshing; a task the store does not hold stays as it was
    // last given.
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, [this] {
        if (const auto stored = ProjectStore::shared().task(shown.id))
            shown = *stored;
        refresh();
    });
    setWithShortcuts(withShortcuts);
    refresh();
}

void HandoffSplitButton::setTask(const PipelineTask& task)
{
    shown = task;
    refresh();
}

// Qt does not activate a key sequence that several enabled shortcuts in a window share, it reports
// it as ambiguous. So only one button per window should have its shortcuts on.
void HandoffSplitButton::setWithShortcuts(bool on)
{
    startShortcut->setEnabled(on);
    otherShortcut->setEnabled(on);
}

bool HandoffSplitButton::withShortcuts() const
{
    return startShortcut->isEnabled();
}

void HandoffSplitButton::refresh()
{
    const Agent agent = AgentResolver::agent(shown);
    // A board redraws many cards through one button: what did not change costs no event.
    if (const QString label = AgentChoice::primaryLabel(agent, AgentChoice::installed(agent)); label != primary->text()) {
        primary->setText(label);
        primary->updateGeometry();
        updateGeometry();
    }
    if (const QString tip = AgentChoice::menuTooltip(shown); tip != more->toolTip())
        more->setToolTip(tip);
}

void HandoffSplitButton::fillMenu()
{
    // Removes the entries of the last opening, which would otherwise pile up.
    entries->clear();
    const bool otherInstalled = AgentChoice::installed(other(AgentResolver::agent(shown)));
    for (const AgentChoice::MenuEntry& entry : AgentChoice::menuEntries(shown, otherInstalled)) {
        if (entry.action == AgentChoice::MenuEntry::Action::separator) {
            entries->addSeparator();
            continue;
        }
        // The action is captured by value because `entry` is gone once the loop ends, whereas
        // `shown` is read only when the entry is chosen.
        entries->addAction(entry.text, this, [this, action = entry.action] { AgentChoice::perform(shown, action); });
    }
}
