#pragma once
#include "dashboard/AgentSettingsModel.h"
#include "core/Defaults.h"

#include <QList>
#include <QString>
#include <QStringList>

class Store;

// The rules of the settings page beyond its connection sections: the slider's positions, the
// pickers' choices, what the two run switches show and store, the projects folder, the
// favourites and the fixed texts. Every control writes straight through. Main thread only.
namespace SettingsModel {

// Approval timeout slider: 15 … 540 seconds in steps of 15.
inline constexpr int kMinSeconds = 15;
inline constexpr int kMaxSeconds = 540;
inline constexpr int kStepSeconds = 15;
// The slider position (0 … 35) nearest to `seconds`, clamped to the range.
int sliderPosition(double seconds);
int secondsAt(int position);
// "An Terminal übergeben nach 120 s" (fraction dropped).
QString timeoutLabel(double seconds);

using Option = AgentSettingsModel::Option;
QList<Option> visibilityOptions();
QList<Option> approvalOptions();

// "runInBackground" and "autoQualityCheck": anything but a stored false shows on; a switch
// always stores a Boolean.
bool runInBackground();
void setRunInBackground(bool on);
bool autoQualityCheck();
void setAutoQualityCheck(bool on);

// The projects folder as the field shows it at first (the default ~/Projects when unset).
QString projectRoot();
// Stores the folder; a blank text removes the setting, so the default applies again.
void setProjectRoot(const QString& folder);

// Removes every copy of `folder` from the favourites.
void removeFavorite(Store& store, const QString& folder);

// Fixed texts of the page.
QString runsCaption();
QString notchCaption();
QString approvalCaption();
QString projectsCaption();
// Ends in the host of the maker's site.
QString tickerCaption();
}
