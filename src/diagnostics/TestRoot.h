#pragma once
#include <QString>

// The folder a test or benchmark mode may empty and fill. The root folder, the home folder and
// every folder above it never are, so a mistyped argument cannot wipe the user's files; else a
// folder that does not exist or is empty is, and each mode adds what marks its earlier runs.
namespace TestRoot {
bool isProtected(const QString& folder);
// Missing, or an empty folder (hidden entries count); a link is neither.
bool isNewOrEmpty(const QString& folder);
// The folder holds the mode's marker file.
bool hasMarker(const QString& folder, const QString& marker);
// The German line a refused folder gets.
QString refusal(const QString& folder);
// Makes the folder with its parents and writes the marker into it; false when that fails.
bool claim(const QString& folder, const QString& marker);
// Not protected, and new, empty or marked by an earlier run of the mode.
bool usable(const QString& folder, const QString& marker);
// Removes a usable folder with everything in it (links are removed, never followed) and
// claims it anew; false when it is not usable (nothing deleted) or cannot be made again.
bool renew(const QString& folder, const QString& marker);
}
