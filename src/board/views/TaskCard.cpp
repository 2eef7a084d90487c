/*
 * Draws a single card from facts worked out once in the constructor, with no session and no run,
 * so later store changes do not show. Height follows width through the painter's layout, which is
 * computed anew for each size query and each paint.
 */
#include "TaskCard.h"
#include "agents/Karvex.h"
#include "projects/ProjectStore.h"

#include <QPainter>

namespace {
constexpr int kPreferredWidth = 250;
}

TaskCard::TaskCard(const PipelineTask& task, bool showProject, QWidget* parent)
    : QWidget(parent)
    , task(task)
    , facts(TaskCardModel::facts(task, showProject, ProjectStore::shared(), nullptr, false, Karvex::shared()))
    , painter(this)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TaskCard::heightForWidth(int width) const
{
    return painter.layout(task, facts, width).height;
}

QSize TaskCard::sizeHint() const
{
    return {kPreferredWidth, heightForWidth(kPreferredWidth)};
}

void TaskCard::paintEvent(QPaintEvent*)
{
    QPainter target(this);
    target.setRenderHint(QPainter::Antialiasing);
    // The last argument is the hover state; this card is never hovered.
    painter.paint(target, rect(), task, facts, painter.layout(task, facts, width()), false);
}
