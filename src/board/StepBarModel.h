#pragma once
#include "records/BuildStep.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QString>
#include <QUuid>
#include <array>
#include <functional>
#include <optional>

class ProjectStore;

// The rules of a web project's build-step bar: the briefing chip, one chip per build step and the
// one next action, as a pure function of what the store and the folder hold; and what a click on
// a chip or the button does. The bar's widgets only show these and call them.
namespace StepBarModel {

// The chips' colours: done, under way or waiting for the user, not begun.
enum class Tone { lime, amber, subtle };

// What a click on a chip does.
enum class Click {
    none,
    briefing, // the briefing sheet
    builder,  // the funnel builder on the folder's "funnel-builder.json", else the briefing sheet
    review,   // the step's review sheet
    run,      // the run window on the step's newest background run, if it has one
};

struct Chip {
    QString title;
    bool done = false;
    Tone tone = Tone::subtle;
    Click click = Click::none;
    std::optional<QUuid> task;

    bool operator==(const Chip&) const = default;
};

enum class Next { none, fillBriefing, buildInSteps, chooseDesign, startStep };

// The button: its kind, its label and, for a step start, the task it starts.
struct Action {
    Next kind = Next::none;
    QString label;
    std::optional<QUuid> task;

    bool operator==(const Action&) const = default;
};

// The project's task of each build step, in step order; none where a step has no task.
using Steps = std::array<std::optional<PipelineTask>, 4>;

// What the bar is drawn from.
struct Facts {
    Steps steps;
    bool briefing = false;      // "BRIEFING.md" exists in the folder
    bool builder = false;       // "funnel-builder.json" exists in the folder
    bool draftsWanted = false;  // design drafts are offered before the design step

    bool operator==(const Facts&) const = default;
};

struct Bar {
    Chip briefing;
    std::array<Chip, 4> steps;
    Action next;

    bool operator==(const Bar&) const = default;
};

// "Struktur und Texte", "Design-Richtung", "Seiten bauen", "Feinschliff"; " …" follows while running.
QString chipTitle(BuildStep step, const std::optional<PipelineTask>& task);
Bar bar(const Facts& facts);

// The two files of the project's folder the bar shows.
struct Files {
    bool briefing = false;
    bool builder = false;

    bool operator==(const Files&) const = default;
};
// Looks at the folder's files: touches the disk, so the bar does it on the wait pool once it
// knows the folder.
Files readFiles(const QString& folder);

// Reads the project's step tasks and, only when the design step comes next, whether drafts are
// wanted (the store's link; an empty link answers no); the files are `files`.
Facts read(const ProjectStore& store, const Project& project, const Files& files);

// Runs the button's action: the briefing sheet through `openBriefing`, the four steps made and
// the first started, the design-drafts request, or the step started.
void act(ProjectStore& store, const Project& project, const Action& action, const std::function<void()>& openBriefing);
// The briefing chip: the funnel builder on the folder's document when it opens, else `openBriefing`.
void openBriefingChip(const Project& project, Click click, const std::function<void()>& openBriefing);

}
