#pragma once
#include "notch/views/ApprovalColumn.h"
#include "notch/views/KeyedColumn.h"
#include "notch/views/ReviewSheet.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class AgentSession;
class QLabel;
class QToolButton;
class Store;

// The page "Wartet auf dich": permission requests, questions, results by project, learned
// preferences, design choices and the older tasks, each answered in place; a project's single
// tasks can be accepted at once. Follows the stores and the clock; rows stay while their
// thing waits. Its rules are InboxViewModel's and Inbox's.
class InboxView : public QWidget {
    Q_OBJECT
public:
    explicit InboxView(Store& store, QWidget* parent = nullptr);

    // Shows the stores' state now.
    void refresh();
    // The open review sheet and the open bulk confirmation, if any.
    ReviewSheet* reviewing() const { return sheet; }
    QMessageBox* bulkDialog() const { return bulk; }

private:
    QWidget* emptyState();
    // A section: title and subtitle over the content.
    QWidget* group(const QString& title, const QString& subtitle, QWidget* content);
    // A card row: icon, title and subtitle, the trailing control.
    QWidget* line(const QString& symbol, const QColor& color, QWidget* trailing);
    QWidget* questionLine(AgentSession* session);
    QWidget* designLine(const Project& project);
    QWidget* olderSection();
    void refreshApprovals();
    void refreshQuestions();
    void refreshResults(const QList<PipelineTask>& results, const QList<PipelineTask>& older);
    void refreshDesign();
    void openReview(const PipelineTask& task);
    void confirmBulk(const Project& project);

    Store& store;
    QPointer<ReviewSheet> sheet;
    QPointer<QMessageBox> bulk;
    QWidget* empty = nullptr;
    QWidget* approvalSection = nullptr;
    QWidget* questionSection = nullptr;
    QWidget* resultSection = nullptr;
    QWidget* designSection = nullptr;
    QWidget* older = nullptr;
    QToolButton* olderToggle = nullptr;
    QWidget* olderList = nullptr;
    QVBoxLayout* approvalColumn;
    QVBoxLayout* questionColumn;
    QVBoxLayout* resultColumn;
    QVBoxLayout* designColumn;
    QVBoxLayout* olderColumn;
    ApprovalColumn approvals;
    KeyedColumn questions;
    KeyedColumn results;
    KeyedColumn designs;
    KeyedColumn olderBlocks;
};
