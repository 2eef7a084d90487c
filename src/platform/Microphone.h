#pragma once
#include "AudioInput.h"

#include <functional>
#include <memory>

// The dictation's microphone. Recording (Qt Multimedia) comes with the media module, loaded
// on first use; programs that link the module in install it themselves.
namespace Microphone {
struct Recording {
    std::function<std::unique_ptr<AudioInput>()> open;
    std::function<bool()> available;

    explicit operator bool() const { return bool(open); }
};
void install(Recording recording);

// Whether there is a default input; false too when recording could not be loaded.
bool available();
// A new input, null when recording could not be loaded.
std::unique_ptr<AudioInput> open();
}
