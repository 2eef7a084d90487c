#include "Clipboard.h"

namespace {
std::unique_ptr<Clipboard>& installed()
{
    static std::unique_ptr<Clipboard> clipboard;
    return clipboard;
}
}

Clipboard* Clipboard::shared()
{
    return installed().get();
}

void Clipboard::install(std::unique_ptr<Clipboard> clipboard)
{
    installed() = std::move(clipboard);
}
