#pragma once

// Whether this process is the Nubrik app itself (not a test program or helper).
namespace AppIdentity {
bool isApp();
// Tests switch it off again with markAsApp(false).
void markAsApp(bool isApp = true);
}
