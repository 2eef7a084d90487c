/*
 * Lays out one row of chips and a button and fills it from a single computed value, `current`.
 * `refresh` takes the project and gets its folder's files, at once for a new folder and through
 * the wait pool for a known one. Either way `redraw` then combines the files with the store's
 * state into `current` and hands its parts to the widgets. The click handlers read `project` and
 * `current` when the click comes, so they act on what is drawn.
 */
#include "StepBar.h"
#include "StepChip.h"
#include "runs/BackgroundRuns.h"
#include "runs/views/RunWindow.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "notch/views/ReviewSheet.h"
#include "projects/ProjectStore.h"
#include "core/WaitPool.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
QLabel* chevron()
{
    auto* label = new QLabel;
    QColor tertiary = Brand::subtle;
    tertiary.setAlphaF(0.6f);
    label->setPixmap(Symbols::icon(u"chevron.right"_symbol, 9, tertiary).pixmap(9, 9));
    return label;
}
}

StepBar::StepBar(QWidget* parent)
    : QWidget(parent), briefing(new StepChip), next(new BrandPrimaryButton(QString()))
{
    setObjectName(QStringLiteral("stepBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    briefing->setObjectName(QStringLiteral("briefingChip"));
    row->addWidget(briefing);
    connect(briefing, &QAbstractButton::clicked, this, [this] {
        StepBarModel::openBriefingChip(project, current.briefing.click, [this] { emit briefingRequested(); });
    });
    for (std::size_t i = 0; i < steps.size(); ++i) {
        row->addWidget(chevron());
        steps[i] = new StepChip;
        row->addWidget(steps[i]);
        // Captures the index, not the chip, because `redraw` replaces `current` as a whole.
        connect(steps[i], &QAbstractButton::clicked, this, [this, i] { clickStep(current.steps[i]); });
    }
    row->addStretch(1);
    next->setObjectName(QStringLiteral("nextStep"));
    next->setCompact(true);
    row->addWidget(next);
    connect(next, &QPushButton::clicked, this, [this] {
        StepBarModel::act(ProjectStore::shared(), project, current.next, [this] { emit briefingRequested(); });
    });
}

void StepBar::refresh(const Project& shownProject)
{
    project = shownProject;
    if (knownFiles.contains(project.path)) {
        recheckFiles();
    } else {
        // A folder not shown before is drawn as it is, not from a guess.
        ++fileReads;
        // The count went up first, so an answer still under way for the previous folder is stale:
        // asked as 3, it finds 4 and is dropped.
        knownFiles.insert(project.path, StepBarModel::readFiles(project.path));
    }
    // Needed for known files too, since the project or the store may have changed while the files
    // did not.
    redraw();
}

// Files change without the store: every store change has them looked at again, off the main thread.
void StepBar::recheckFiles()
{
    const quint64 asked = ++fileReads;
    const QString folder = project.path;
    // The work gets its own copy of the path and never touches the widget; `project` may be
    // another one by the time the answer comes.
    WaitPool::run(this, [folder] { return StepBarModel::readFiles(folder); },
                  [this, asked, folder](const StepBarModel::Files& files) {
                      // An overtaken answer, or one equal to what is known, changes nothing and
                      // costs no redraw.
                      if (asked != fileReads || knownFiles.value(folder) == files)
                          return;
                      knownFiles.insert(folder, files);
                      redraw();
                  });
}

void StepBar::redraw()
{
    current = StepBarModel::bar(StepBarModel::read(ProjectStore::shared(), project, knownFiles.value(project.path)));
    briefing->setChip(current.briefing);
    for (std::size_t i = 0; i < steps.size(); ++i)
        steps[i]->setChip(current.steps[i]);
    next->setText(current.next.label);
    // The button's slot stays in the row, but with no next step it is hidden and takes no room.
    next->setVisible(current.next.kind != StepBarModel::Next::none);
}

ReviewSheet* StepBar::reviewing() const
{
    return sheet;
}

void StepBar::clickStep(const StepBarModel::Chip& chip)
{
    if (!chip.task)
        return;
    if (chip.click == StepBarModel::Click::review) {
        const auto task = ProjectStore::shared().task(*chip.task);
        // `sheet` turns null by itself when the review sheet is destroyed, so the next click can
        // open a new one. A task the store no longer has opens nothing.
        if (task && !sheet)
            sheet = ReviewSheet::open(*task, this);
        return;
    }
    if (const BackgroundRuns::RunPtr run = BackgroundRuns::shared().latest(*chip.task))
        RunWindow::show(run);
}
