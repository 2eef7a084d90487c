#pragma once

// Sections "Umstieg von Version 1" and "Spracheingabe": the one-time take-over of version 1's
// data leaves the old folder as it is, never overwrites and never copies unreadable data, and
// version 1's hook entries go only when an agent is connected; dictated text is joined cleanly
// to a prompt, and the level scale and the automatic stop rule hold. The take-over runs in a
// scratch folder of its own; the user's data is never touched.
namespace MigrationChecks {
void takeOver();
void dictation();
}
