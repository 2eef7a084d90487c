/*
 * Shows two capsules for the agents of one project, and a note beside them when AgentChoice asks
 * for it. What is shown comes from a project handed in directly or, without one, from the project
 * store by id. A click goes through the store, whose change signal then leads back to refresh(),
 * so choose() does not touch the capsules itself.
 */
#include "MainAgentToggle.h"

#include "runs/AgentChoice.h"
#include "agents/views/AgentCapsule.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "projects/ProjectStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

MainAgentToggle::MainAgentToggle(const QUuid& projectId, QWidget* parent)
    : QWidget(parent)
    , projectId(projectId)
    , track(new QWidget(this))
    , claude(new AgentCapsule(Brand::font(11.5, QFont::DemiBold), track))
    , codex(new AgentCapsule(Brand::font(11.5, QFont::DemiBold), track))
    , standard(BrandText::label(QStringLiteral("(Standard)"), Brand::font(10.5), Brand::subtle, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(BrandText::label(QStringLiteral("Haupt-KI"), Brand::font(12), Brand::subtle, this));
    auto* segments = new QHBoxLayout(track);
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(0);
    for (const Agent agent : {Agent::claude, Agent::codex}) {
        AgentCapsule* button = segment(agent);
        button->setText(shortName(agent));
        button->setToolTip(AgentChoice::segmentTooltip(agent));
        segments->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, agent] { choose(agent); });
    }
    row->addWidget(track);
    row->addWidget(standard);
    row->addStretch(1);
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &MainAgentToggle::refresh);
    refresh();
}

// The delegated constructor has already refreshed once from the store, when `given` was still
// empty, so a second refresh is needed here.
MainAgentToggle::MainAgentToggle(const Project& project, QWidget* parent)
    : MainAgentToggle(project.id, parent)
{
    given = project;
    refresh();
}

void MainAgentToggle::setProjectId(const QUuid& id)
{
    projectId = id;
    // Without this the project given earlier would keep hiding the one with the new id.
    given.reset();
    refresh();
}

std::optional<Project> MainAgentToggle::shown() const
{
    // The given copy wins over the store, so store changes do not alter what is shown while it is
    // set.
    if (given)
        return given;
    return ProjectStore::shared().project(projectId);
}

AgentCapsule* MainAgentToggle::segment(Agent agent) const
{
    return agent == Agent::claude ? claude : codex;
}

void MainAgentToggle::refresh()
{
    const std::optional<Project> project = shown();
    for (const Agent agent : {Agent::claude, Agent::codex}) {
        AgentCapsule* button = segment(agent);
        // Without a project neither capsule is chosen.
        button->setChosen(project && AgentChoice::mainAgent(*project) == agent, AgentChoice::chosenFill(agent));
        button->setClearLook(Brand::muted, false);
    }
    standard->setVisible(project && AgentChoice::showsStandard(*project));
    updateGeometry();
}

void MainAgentToggle::choose(Agent agent)
{
    // Asks the store instead of shown(), so a click does nothing for a given project the store
    // does not hold.
    if (const std::optional<Project> project = ProjectStore::shared().project(projectId))
        AgentChoice::chooseMain(*project, agent);
}

void MainAgentToggle::paintEvent(QPaintEvent*)
{
    // The capsule behind the two segments.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide is centred on its path, so the half-pixel inset keeps the line on whole
    // pixels: a left edge at 60 moves to 60.5 and the line covers 60 to 61. Children paint after
    // their parent, so the capsules appear on top.
    const QRectF box = QRectF(track->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(shape, Brand::card);
    painter.setPen(QPen(Brand::border, 1));
    painter.drawPath(shape);
}
