#pragma once
#include "app/Intent.h"
#include "records/Project.h"

#include <QUuid>
#include <functional>
#include <optional>

// What the running app does for `nubrik --intent …` and for a second `nubrik` started
// without arguments. Store work on the main thread; the reply goes back to the caller.
namespace Intents {
struct Upcalls {
    // Shows the dialog "Idee festhalten" with what was given; false when it cannot be shown
    // (no display). Empty: never shown.
    std::function<bool(const QString& text, const std::optional<QUuid>& project)> askIdea;
    // Shows the dialog "Als Idee merken" for the trimmed text without waiting for it; false
    // when it cannot be shown (no display). Empty: never shown.
    std::function<bool(const QString& text)> askRemember;
};
Upcalls& upcalls();

// The active project an id text names; nothing for archived, unknown or malformed ids.
std::optional<Project> activeProject(const QString& idText);
// Files the idea after trimming it; the answer for the user.
Intent::Reply addIdea(const QString& text, const QString& projectIdText);
Intent::Reply perform(const Intent& intent);
// The answer to arguments a later process handed over: an encoded reply for an intent; for no
// arguments the main window opens; other arguments are links, the first of them is opened.
// The answer is empty but for intents.
QByteArray answer(const QStringList& arguments);
}
