#pragma once
#include "records/PipelineTask.h"

#include <QList>
#include <QSize>
#include <QString>
#include <optional>

// Which screens `nubrik --snapshot` renders, in which order, at which size and in which
// wrapping; the sequence that fills each with demo data lives in the mode itself.
namespace SnapshotPlan {

enum class Wrapping {
    page, // the brand background under the whole screen, then the root style
    root, // the root style only
    none, // the bare view
};

struct Screen {
    QString file;
    QSize size; // points, drawn one pixel per point; a height of 0: as high as the view asks
    Wrapping wrapping;
};

// The screens in the order they are written; some only with their demo data at hand.
const QList<Screen>& screens();
// The screen written as `file`; nothing for a name outside the table.
std::optional<Screen> screen(const QString& file);

// The open notch panel's height for `sessions` live sessions: 360 with none, else a header
// and footer of 130 plus 64 per session for at most five, within 150 … 616.
int notchHeight(int sessions);

// The task whose review the screens show: the first in review that belongs to a build step,
// else the first in review; nothing without one.
std::optional<PipelineTask> reviewTask(const QList<PipelineTask>& tasks);

}
