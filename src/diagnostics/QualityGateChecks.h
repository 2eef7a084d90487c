#pragma once

// Section "Qualitätsprüfung": the page check takes the build output before the project folder
// and reports one finding seen on phone and desktop once; where node and a Chromium or Chrome
// are found, the real page-check script finds overflow, placeholder text and a missing image,
// takes pictures and its report gives the summary comment. Works in its own scratch folder;
// the script runs on the pool for waiting work while the event loop goes on.
namespace QualityGateChecks {
void run();
}
