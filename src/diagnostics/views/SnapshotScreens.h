#pragma once
#include <QColor>
#include <QString>
#include <QUuid>

class QWidget;
struct FunnelScanResult;
struct Project;

// The composed screens of `nubrik --snapshot` (and of the look pictures that show the same):
// several real views side by side with demo values. Each returns a new widget the caller owns.
namespace SnapshotScreens {
// A widget filled with `color` behind `content`, `margin` on every side.
QWidget* backed(QWidget* content, const QColor& color, int margin);
// The build-step bar of `project`, 18 around it.
QWidget* stepBar(const Project& project);
// The dictation overlay, the microphone button with two level meters, and a new task in the editor.
QWidget* dictation();
// The main agent toggle of `project` over the four demo task cards in two columns.
QWidget* agentCards(const Project& project);
// The settings section "KI-Agenten" as a settings form shows it.
QWidget* agentSection();
// The tray image with nothing going on, with work and a ready voice, and with more work and
// a voice that records.
QWidget* statusIcons();
// A scan's result in a scroll area.
QWidget* scanResult(const FunnelScanResult& result);
// The shared scan run's progress, 900 wide.
QWidget* scanProgress();
// The sidebar's persona footer, 250 wide, nothing of it selected.
QWidget* sidebarFooter();
}
