#pragma once
#include "dashboard/SidebarModel.h"
#include "notch/views/KeyedColumn.h"
#include "records/Project.h"

#include <QMap>
#include <QTimer>
#include <QWidget>

class AgentSession;
class ListenedTimer;
class QMenu;
class QPushButton;
class QToolButton;
class SideHeader;
class SideRow;
class Store;

// The main window's left column: wordmark, version and the "Neu" menu on top, every
// destination in sections below, the persona at the foot. Rebuilds once per batch of store
// changes (rows kept by id), at once when a section setting changes, and each minute while
// shown, for the inbox's age limit. Asks its owner for sheets and the remove confirmation.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    explicit Sidebar(Store& store, QWidget* parent = nullptr);

    // Shows the stores' state now.
    void refresh();
    SideHeader* header(SidebarModel::Section section) const { return sections.value(section).header; }
    // The context menu of a project row, not yet shown; owned by the sidebar until closed.
    QMenu* projectMenu(const Project& project);
    QToolButton* newMenuButton() const { return newButton; }

signals:
    void newSessionAsked();
    void newProjectAsked();
    void removeAsked(const Project& project);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Parts {
        SideHeader* header = nullptr;
        QWidget* body = nullptr;
    };

    QWidget* top();
    QWidget* footer();
    QWidget* makeSection(SidebarModel::Section section, QWidget* body);
    QWidget* fixedRows(const QList<SideRow*>& rows);
    QWidget* projectsBody();
    QWidget* sessionsBody();
    QWidget* columnBody(QVBoxLayout* column);
    SideRow* fixedRow(SidebarItem::Kind kind, const QString& symbol, const QString& title);
    void scheduleRefresh();
    void refreshHeaders();
    void refreshBadges();
    void refreshProjects();
    void refreshArchive();
    void refreshSessions(KeyedColumn& column, const QList<AgentSession*>& sessions, bool open);
    SideRow* projectRow(const Project& project, bool archived);
    void archive(const QUuid& id, bool archived);

    Store& store;
    QMap<SidebarModel::Section, Parts> sections;
    QTimer batch;
    ListenedTimer* minute;
    QToolButton* versionButton = nullptr;
    QToolButton* newButton = nullptr;
    SideRow* inboxRow = nullptr;
    SideRow* feedRow = nullptr;
    SideRow* frameworkRow = nullptr;
    QVBoxLayout* projectColumn;
    QVBoxLayout* archiveColumn;
    QVBoxLayout* sessionColumn;
    QVBoxLayout* endedColumn;
    KeyedColumn projects;
    KeyedColumn archivedProjects;
    KeyedColumn liveSessions;
    KeyedColumn endedSessions;
    QPushButton* showAll = nullptr;
    QPushButton* noSessions = nullptr;
};
