/*
 * Builds pictures out of several real views, each in a plain holder widget with a layout from
 * column() or a row of its own. The parts become children of the returned widget, so deleting it
 * deletes them all. Most values come from the arguments or the demo data, but the scan progress
 * and the sidebar footer read shared objects, whose state must be right before the view is built.
 */
#include "SnapshotScreens.h"
#include "dashboard/views/AgentSettingsSection.h"
#include "runs/views/MainAgentToggle.h"
#include "ui/Brand.h"
#include "status/StatusController.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandText.h"
#include "status/views/DictationHUD.h"
#include "ui/views/LevelBars.h"
#include "ui/views/MicButton.h"
#include "board/views/StepBar.h"
#include "board/views/TaskCard.h"
#include "board/views/TaskEditor.h"
#include "ui/DashboardSelection.h"
#include "diagnostics/ScreenshotDemo.h"
#include "funnelscan/FunnelScanRun.h"
#include "funnelscan/views/FunnelHackResultView.h"
#include "funnelscan/views/ScanProgressView.h"
#include "maker/views/PersonaSidebarFooter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Installs the layout on `owner`, which must not have one yet, since Qt does not replace an
// existing layout.
QVBoxLayout* column(QWidget* owner, int spacing, int margin)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* micRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addStretch(1);
    // The button is here for its looks only: its callbacks give an empty text and drop what they
    // receive.
    layout->addWidget(new MicButton(
        row, [] { return QString(); }, [](const QString&) {},
        QStringLiteral("Einsprechen (Klick: Start/Stopp, stoppt auch nach kurzer Stille)"), row));
    // Two fixed levels, 0.75 and 0.3, show a loud and a quiet meter without any sound input.
    for (const auto& [level, height] : {std::pair{0.75, 22.0}, std::pair{0.3, 14.0}}) {
        auto* bars = new LevelBars(height, row);
        bars->setLevel(level, true);
        layout->addWidget(bars);
    }
    layout->addWidget(BrandText::label(QStringLiteral("Mikrofon-Knopf · Pegel"), Brand::font(12), Brand::subtle, row));
    layout->addStretch(1);
    return row;
}

QWidget* cardColumn(const QList<PipelineTask>& tasks, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setFixedWidth(250);
    QVBoxLayout* layout = column(holder, 8, 0);
    for (const PipelineTask& task : tasks)
        layout->addWidget(new TaskCard(task, false, holder));
    // The stretch takes the spare height, so the cards keep their own height and stay at the top.
    layout->addStretch(1);
    return holder;
}
}

QWidget* SnapshotScreens::backed(QWidget* content, const QColor& color, int margin)
{
    auto* back = new QWidget;
    // A plain child widget does not fill its background by itself; without this the palette colour
    // below would have no effect.
    back->setAutoFillBackground(true);
    QPalette palette = back->palette();
    palette.setColor(QPalette::Window, color);
    back->setPalette(palette);
    column(back, 0, margin)->addWidget(content);
    return back;
}

QWidget* SnapshotScreens::stepBar(const Project& project)
{
    auto* holder = new QWidget;
    auto* bar = new StepBar(holder);
    bar->refresh(project);
    column(holder, 0, 18)->addWidget(bar);
    return holder;
}

QWidget* SnapshotScreens::dictation()
{
    auto* holder = new QWidget;
    QVBoxLayout* layout = column(holder, 18, 20);
    layout->addWidget(new DictationHUD(holder), 0, Qt::AlignLeft);
    layout->addWidget(micRow());
    // The editor sits on the panel colour with no margin, so the backing ends exactly where the
    // editor does.
    layout->addWidget(backed(new TaskEditor(ScreenshotDemo::editorTask(), true), Brand::panel, 0));
    layout->addStretch(1);
    return holder;
}

QWidget* SnapshotScreens::agentCards(const Project& project)
{
    auto* holder = new QWidget;
    QVBoxLayout* layout = column(holder, 14, 18);
    layout->addWidget(new MainAgentToggle(project, holder), 0, Qt::AlignLeft);
    // The demo tasks are made for the standard agent, whatever main agent `project` has.
    const QList<PipelineTask> tasks = ScreenshotDemo::boardTasks(standardAgent());
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Tasks 0 and 1 go left, 2 and 3 right. With fewer tasks mid() returns what is there, so a
    // column may be shorter or empty.
    row->addWidget(cardColumn(tasks.mid(0, 2), holder), 0, Qt::AlignTop);
    row->addWidget(cardColumn(tasks.mid(2, 2), holder), 0, Qt::AlignTop);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    return holder;
}

QWidget* SnapshotScreens::agentSection()
{
    auto* holder = new QWidget;
    QVBoxLayout* layout = column(holder, 0, 20);
    layout->addWidget(new AgentSettingsSection(holder));
    layout->addStretch(1);
    return holder;
}

QWidget* SnapshotScreens::statusIcons()
{
    const VoiceState::Kind voices[] = {VoiceState::Kind::off, VoiceState::Kind::idle, VoiceState::Kind::recording};
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(30);
    layout->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        auto* icon = new QLabel(row);
        // The index drives all three states: 0 gives the counts 0 and 0 with the voice off, 1
        // gives 4 and 1 with it idle, 2 gives 8 and 2 while it records.
        icon->setPixmap(QPixmap::fromImage(StatusController::image(4 * i, i, VoiceState{voices[i], {}}, 20)));
        layout->addWidget(icon);
    }
    layout->addStretch(1);
    return backed(row, Qt::black, 0);
}

QWidget* SnapshotScreens::scanResult(const FunnelScanResult& result)
{
    auto* scroll = new QScrollArea;
    // The holder follows the width of the viewport, so the result is laid out to fit instead of
    // keeping its own width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A bar that is always there takes the same width from the content, whether the result is long
    // or short.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* holder = new QWidget;
    column(holder, 0, 24)->addWidget(new FunnelHackResultView(result, holder));
    // The holder already has its layout here. Qt asks for that order, since a layout added after
    // setWidget() would leave the content unseen.
    scroll->setWidget(holder);
    return scroll;
}

QWidget* SnapshotScreens::scanProgress()
{
    auto* holder = new QWidget;
    holder->setFixedWidth(900);
    // Shows the shared run as it stands, so a caller that wants progress in the picture must feed
    // it the events first.
    column(holder, 0, 24)->addWidget(new ScanProgressView(FunnelScanRun::shared(), holder));
    return holder;
}

QWidget* SnapshotScreens::sidebarFooter()
{
    // Choosing the pipeline takes the selection away from the footer's own entries. The selection
    // is shared and stays this way after the call.
    DashboardSelection::shared().setItem(SidebarItem(SidebarItem::Kind::pipeline));
    auto* holder = new QWidget;
    holder->setFixedWidth(250);
    column(holder, 0, 10)->addWidget(new PersonaSidebarFooter(DashboardSelection::shared(), holder));
    QWidget* footer = backed(holder, Brand::panel, 0);
    BrandStyle::applyRoot(footer);
    return footer;
}
