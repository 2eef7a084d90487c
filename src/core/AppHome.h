#pragma once
#include <QString>

// Nubrik's own folder ~/.nubrik2 and the hook token kept in it.
namespace AppHome {
QString home();
QString supportDir();
QString tokenPath();
// Creates ~/.nubrik2 when missing and makes it user-only (0700) when it is the user's own,
// also when an older version or the user left it open; returns its path.
QString ensureSupportDir();
// The hook token: read from the token file (at least 32 characters once trimmed), else a
// new one of 64 lower-case hex digits is made and stored 0600. Empty when that fails.
// Safe from any thread; cached for the process (per home folder).
QString token();
}
