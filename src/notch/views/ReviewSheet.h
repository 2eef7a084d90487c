#pragma once
#include "records/Agent.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QWidget>
#include <optional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The one place where a handed-in task is reviewed: title, what to check, the project's texts,
// the quality box, the agent's summary, the session review and the changed files; then accept,
// send back with a change request, hand over, preview or follow its run. Follows the task as
// the store has it while open. Its rules are ReviewSheetModel's.
class ReviewSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{740, 520};

    explicit ReviewSheet(const PipelineTask& task, QWidget* parent = nullptr);

    // Opens the sheet for the task in a window-modal dialog over `parent`'s window.
    static ReviewSheet* open(const PipelineTask& task, QWidget* parent);

    // The changed-files text as last read (tests).
    const QString& changedFiles() const { return diff; }

signals:
    // The sheet is done; its dialog closes.
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* header();
    QWidget* body();
    QWidget* footer();
    QWidget* donePage();
    QWidget* editorPage();
    QWidget* decidePage();
    QWidget* changedFilesBox();
    void fillMore();
    void refresh();
    void setChanging(bool on);
    void requestChanges();

    PipelineTask task;
    std::optional<Project> project;
    Agent agent;
    bool changing = false;
    bool asked = false;
    QString diff;

    QLabel* hint = nullptr;
    QWidget* checking = nullptr;
    QLabel* summary = nullptr;
    QLabel* diffLabel = nullptr;
    QStackedWidget* pages = nullptr;
    QLabel* doneLine = nullptr;
    QPlainTextEdit* feedback = nullptr;
    QPushButton* send = nullptr;
    QPushButton* preview = nullptr;
    QMenu* more = nullptr;
    QPushButton* change = nullptr;
    QPushButton* accept = nullptr;
    QLabel* after = nullptr;
};
