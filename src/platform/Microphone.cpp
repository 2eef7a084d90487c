#include "Microphone.h"
#include "LoadedModule.h"

namespace {
Microphone::Parts& installed()
{
    static Microphone::Parts parts;
    return parts;
}

bool loaded()
{
    return installed().open || (LoadedModule::load(QStringLiteral("media")) && installed().open);
}
}

void Microphone::install(Parts parts)
{
    installed() = std::move(parts);
}

bool Microphone::available()
{
    return loaded() && installed().available();
}

std::unique_ptr<AudioInput> Microphone::open()
{
    return loaded() ? installed().open() : nullptr;
}
