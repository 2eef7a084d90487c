#pragma once
// The live session store as a benchmark's pages meet it: without desktop notifications.
#include "sessions/Store.h"

namespace BenchKit {
class QuietStore : public Store {
public:
    QuietStore()
    {
        setNotifier([](const QString&, const QString&, DesktopNotifier::Sound) {});
    }
};
}
