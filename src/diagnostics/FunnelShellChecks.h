#pragma once
#include <QString>

// The funnel-builder checks of the pipeline and the app shell that funnel work relies on: the
// sidebar's project choice, a running task that is neither started twice nor accepted,
// interrupted runs, comments, archiving, the voice app's status, the waiting summary, the app's
// links, the tray image, the autopilot's and saver mode's rules and the inbox's split. In memory, main thread.
namespace FunnelShellChecks {
// Checks 18 to 28; checks 19 to 24 work on the shared project store (saving off) and put it back.
void pipeline(const QString& root);
// Check 33.
void autopilot();
// Check 40.
void saver();
// Check 42.
void inbox();
}
