#pragma once
#include <QStringList>

// The calling side of `nubrik --intent …`: hands the intent to the running app (starting it
// first when none runs), prints the answer and gives the exit status: 0 done, 1 refused,
// 2 usage error.
namespace IntentCall {
constexpr int kStartWaitMs = 10000;

int run(const QStringList& arguments);
}
