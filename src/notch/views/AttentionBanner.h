#pragma once
#include "notch/views/ReviewSheet.h"
#include "records/PipelineTask.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// The banner over a project's or a session's page: names the first handed-in task (and how
// many more wait), says what to check, opens its review sheet or accepts it. Takes no room
// without tasks.
class AttentionBanner : public QWidget {
    Q_OBJECT
public:
    explicit AttentionBanner(const QList<PipelineTask>& tasks = {}, QWidget* parent = nullptr);

    // The tasks waiting, most important first; the clock is read anew.
    void setTasks(const QList<PipelineTask>& tasks);
    // Without the side padding, for a host whose content is already padded.
    void setFlush(bool flush);
    // The open review sheet, if any.
    ReviewSheet* reviewing() const { return sheet; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QList<PipelineTask> waiting;
    int side;
    QLabel* headline;
    QLabel* line;
    QPushButton* accept;
    QPointer<ReviewSheet> sheet;
};
