#pragma once
#include "ui/SidebarItem.h"
#include "records/Project.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <optional>

class QSplitter;
class RunFailureNotice;
class RunNoticeBar;
class Sidebar;
class Store;

// The main window's content: the sidebar beside the page of the selected destination. Opens
// the new-session and new-project sheets (also when asked through AppEvents) and asks before
// a project leaves the app. Every sheet and question opens without waiting. A background run
// the new-session sheet started that fails shows above it, with a way to open the run.
class DashboardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSidebarMin = 220;
    static constexpr int kSidebarWidth = 250;

    explicit DashboardView(Store& store, QWidget* parent = nullptr);

    Sidebar* sidebar() const { return side; }
    QSplitter* splitter() const { return split; }
    // The page on show.
    QWidget* page() const { return current; }
    QDialog* newSessionSheet() const { return newSession; }
    QDialog* newProjectSheet() const { return newProject; }
    QMessageBox* removeQuestion() const { return removing; }
    RunNoticeBar* runNotice() const { return noticeBar; }

    void openNewSession();
    void openNewProject();
    void confirmRemoval(const Project& project);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSelected();
    // The store dropped the session on show: its page says so.
    void noticeGoneSession();
    void place(QWidget* page);

    Store& store;
    Sidebar* side;
    QSplitter* split;
    QWidget* detail;
    RunFailureNotice* failures;
    RunNoticeBar* noticeBar;
    QWidget* current = nullptr;
    std::optional<SidebarItem> shown;
    QPointer<QDialog> newSession;
    QPointer<QDialog> newProject;
    QPointer<QMessageBox> removing;
};
