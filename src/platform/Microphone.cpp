#include "Microphone.h"
#include "ModuleHook.h"

namespace {
ModuleHook<Microphone::Parts>& recording()
{
    static ModuleHook<Microphone::Parts> hook(QStringLiteral("media"));
    return hook;
}
}

void Microphone::install(Parts parts)
{
    recording().install(std::move(parts));
}

bool Microphone::available()
{
    const Parts* parts = recording().get();
    return parts && parts->available();
}

std::unique_ptr<AudioInput> Microphone::open()
{
    const Parts* parts = recording().get();
    return parts ? parts->open() : nullptr;
}
