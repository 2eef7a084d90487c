#pragma once

// The media module (bin/nubrik-media.so): Qt Multimedia's scan video player and the
// dictation's microphone. The app loads it on first use (funnelscan/views/ScanVideoOpener,
// platform/Microphone); programs that link it in call install.
namespace MediaModule {
// Installs the player and the microphone in their hooks.
void install();
}
