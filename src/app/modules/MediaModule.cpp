/*
 * Fills two hooks with functions, so no player or microphone is made yet.
 */
#include "MediaModule.h"
#include "funnelscan/views/ScanVideoOpener.h"
#include "funnelscan/views/ScanVideoPlayer.h"
#include "platform/Microphone.h"
#include "platform/MicrophoneInput.h"

void MediaModule::install()
{
    ScanVideoOpener::install(ScanVideoPlayer::present);
    // Each call makes a new input owned by the caller.
    Microphone::install({[] { return std::make_unique<MicrophoneInput>(); }, MicrophoneInput::available});
}
