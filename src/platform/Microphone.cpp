/*
 * Forwards each request to the recording functions kept in one shared hook.
 */
#include "Microphone.h"
#include "ModuleHook.h"

namespace {
ModuleHook<Microphone::Recording>& hook()
{
    // Construction loads nothing, so a module's start function can call install() while get() is
    // still loading it.
    static ModuleHook<Microphone::Recording> recording(QStringLiteral("media"));
    return recording;
}
}

void Microphone::install(Recording recording)
{
    hook().install(std::move(recording));
}

bool Microphone::available()
{
    const Recording* recording = hook().get();
    return recording && recording->available();
}

std::unique_ptr<AudioInput> Microphone::open()
{
    const Recording* recording = hook().get();
    return recording ? recording->open() : nullptr;
}
