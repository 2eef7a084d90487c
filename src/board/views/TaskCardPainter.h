#pragma once
#include "board/TaskCardModel.h"
#include "records/PipelineTask.h"

#include <QFont>
#include <QHash>
#include <QRect>
#include <QString>

class AgentHintView;
class BrandPrimaryButton;
class HandoffSplitButton;
class QPainter;
class QToolButton;
class QWidget;
class TaskAgentChip;
class VerdictBadge;

// Lays out and paints task cards without a widget per card. The card's controls (agent chip,
// start control, "Verlauf", "Terminal", "Ansehen", verdict, hint) are drawn by rendering one
// reused, hidden instance of each after giving it the card's task; the list lays live ones over
// the hovered card at the same places.
class TaskCardPainter {
public:
    // Where each part of one card lies, relative to the card's top left; empty rects are left out.
    struct Geometry {
        int height = 0;
        QRect project;
        QRect title;
        QRect details;
        QRect comment;
        QRect status;
        QRect chip;
        QRect badges; // the worktree, feedback and comment badges
        QRect action;
        QRect verdict;
        QRect hint;
        QRect pencil;
    };

    static constexpr int kPadding = 9;
    static constexpr int kGap = 6;
    static constexpr qreal kRadius = 9;

    // `host` parents the hidden instances, so they take its style.
    explicit TaskCardPainter(QWidget* host);

    Geometry layout(const PipelineTask& task, const TaskCardModel::Facts& facts, int width);
    // `geometry`: the card's layout() at its width.
    void paint(QPainter& painter, const QRect& card, const PipelineTask& task, const TaskCardModel::Facts& facts,
               const Geometry& geometry, bool hover);

    // The badge texts: the number of feedback entries and of comments, empty when none.
    static QString feedbackBadge(const PipelineTask& task);
    static QString commentBadge(const PipelineTask& task);

    // The control a card of that action shows, set to the task; nullptr for none.
    QWidget* actionControl(TaskCardModel::Action action, const PipelineTask& task);

    static QFont projectFont();
    static QFont titleFont();
    static QFont detailsFont();
    static QFont smallFont();
    // The small bordered button of "Verlauf" and "Terminal".
    static QToolButton* miniButton(const QString& text, QWidget* parent);

private:
    void paintTexts(QPainter& painter, const Geometry& geometry, const PipelineTask& task,
                    const TaskCardModel::Facts& facts);
    void paintBadges(QPainter& painter, const Geometry& geometry, const PipelineTask& task);
    void paintControls(QPainter& painter, const Geometry& geometry, const PipelineTask& task,
                       const TaskCardModel::Facts& facts);
    static int badgesWidth(const PipelineTask& task);
    // A control's size for the task, measured once per `key` (what its size depends on).
    QSize measured(QWidget* control, const QString& key);

    TaskAgentChip* chip;
    HandoffSplitButton* start;
    QToolButton* history;
    QToolButton* terminal;
    BrandPrimaryButton* open;
    VerdictBadge* verdict;
    AgentHintView* hint;
    QHash<QString, QSize> sizes;
};
