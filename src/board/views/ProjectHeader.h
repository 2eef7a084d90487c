#pragma once
#include "records/Project.h"

#include <QList>
#include <QWidget>

class MainAgentToggle;
class OneLineLabel;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class Stat;
class Store;

// The head of a project's page: name and folder, the goal (or the call to fill in the
// Steckbrief), the figures, and the action row that wraps in a narrow window. Actions that open
// a sheet are signalled to the page; the rest act through ProjectPageModel.
class ProjectHeader : public QWidget {
    Q_OBJECT
public:
    explicit ProjectHeader(Store& sessions, QWidget* parent = nullptr);

    // Shows the project as the stores have it now.
    void refresh(const Project& project);
    // Only the figures, after a change of the live sessions.
    void refreshFigures();

    QList<Stat*> figureTiles() const { return tiles; }
    QPushButton* goalButton() const { return goalWarning; }
    QLabel* goalLabel() const { return goal; }
    QPushButton* planButton() const { return plan; }
    QPushButton* previewButton() const { return preview; }
    QPushButton* publishButton() const { return publish; }
    QPushButton* autopilotButton() const { return autopilot; }
    QToolButton* trustButton() const { return trust; }
    QMenu* trustMenu() const;
    QMenu* moreMenu() const;
    QAction* branchAction() const { return branch; }
    QAction* terminalAction() const { return agentTerminal; }
    QPushButton* firstCommitButton() const { return firstCommit; }

signals:
    void newTaskRequested();
    void planRequested();
    void briefRequested();
    void publishRequested();

private:
    QWidget* titleRow();
    QWidget* goalRow();
    QWidget* gitRow();
    QWidget* actionRow();
    QToolButton* makeTrustMenu();
    QToolButton* makeMoreMenu();
    void refreshActions();

    Store& sessions;
    Project project;
    OneLineLabel* name = nullptr;
    OneLineLabel* path = nullptr;
    QLabel* goal = nullptr;
    QPushButton* goalWarning = nullptr;
    QHBoxLayout* figureRow = nullptr;
    QList<Stat*> tiles;
    QLabel* gitNote = nullptr;
    QPushButton* firstCommit = nullptr;
    QPushButton* plan = nullptr;
    QPushButton* preview = nullptr;
    QToolButton* trust = nullptr;
    QList<QAction*> trustActions;
    QPushButton* publish = nullptr;
    QPushButton* autopilot = nullptr;
    QToolButton* more = nullptr;
    QAction* agentTerminal = nullptr;
    QAction* branchSeparator = nullptr;
    QAction* branch = nullptr;
    MainAgentToggle* mainAgent = nullptr;
};
