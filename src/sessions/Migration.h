#pragma once
#include <QString>
#include <array>
#include <optional>

// Takes version 1's data over once: its "projects.json" from ~/.nubrik into ~/.nubrik2 and a
// fixed set of its settings, without changing anything of version 1, and re-points version 1's
// command name at the current script. Every operation is silent and never fails.
namespace Migration {
// The settings taken over, in this order.
extern const std::array<const char*, 12> keys;

// Version 1's folders and files.
QString v1DataDir();
QString v1SettingsPath();
QString v1CommandLink();

// At every start of the app itself (nothing in other programs): copies the projects file
// when ~/.nubrik2 holds none, then fills the keys still unset from version 1's settings and
// sets "uebernommenVonV1" when the projects file came over.
void run();
// Copies "projects.json" byte for byte. Nothing when the target already holds one, the source
// holds none or the write failed; else the number of projects copied, 0 when the source file
// was refused (not readable as a projects file) and nothing was copied.
std::optional<int> copyData(const QString& from, const QString& to);
// Points ~/.local/bin/nubrik at ~/.nubrik2/nubrik when it is missing or a link into ~/.nubrik;
// anything else there stays.
void relinkCommand();
}
