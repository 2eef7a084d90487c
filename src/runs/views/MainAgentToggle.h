#pragma once
#include "records/Agent.h"
#include "records/Project.h"

#include <QUuid>
#include <QWidget>

class AgentCapsule;
class QLabel;

// The project header's switch of the main agent ("Haupt-KI"): two capsule segments, Claude and
// Codex, the current one filled; "(Standard)" while the project has no agent of its own. A
// click stores that agent for the project. Follows the project store.
class MainAgentToggle : public QWidget {
    Q_OBJECT
public:
    explicit MainAgentToggle(const QUuid& projectId, QWidget* parent = nullptr);
    // Shows `project` as given, for one the store does not hold (the snapshot's demo).
    explicit MainAgentToggle(const Project& project, QWidget* parent = nullptr);

    void setProjectId(const QUuid& projectId);
    AgentCapsule* segment(Agent agent) const;
    QLabel* standardNote() const { return standard; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void choose(Agent agent);

    std::optional<Project> shown() const;

    QUuid projectId;
    std::optional<Project> given;
    QWidget* track;
    AgentCapsule* claude;
    AgentCapsule* codex;
    QLabel* standard;
};
