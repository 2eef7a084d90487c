#pragma once
#include <QString>
#include <optional>

// Whether quitting must first ask the user: only while background runs are active.
namespace QuitGuard {
struct Question {
    QString message;
    QString detail;
    QString keepButton;  // the default: the runs go on
    QString quitButton;
};

// `withTask` of the active runs work on a task; the others were started without one.
std::optional<Question> question(int activeRuns, int withTask);
}
