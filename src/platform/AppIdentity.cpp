/*
 * Holds one flag for the whole process, false until markAsApp() sets it.
 */
#include "AppIdentity.h"

#include <atomic>

namespace {
std::atomic<bool> runningAsApp{false};
}

bool AppIdentity::isApp()
{
    return runningAsApp.load();
}

void AppIdentity::markAsApp(bool isApp)
{
    runningAsApp.store(isApp);
}
