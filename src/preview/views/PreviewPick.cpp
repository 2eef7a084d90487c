/*
 * Cleans the script's text through `PreviewWebState::picked` before emitting it.
 */
#include "PreviewPick.h"
#include "preview/PreviewWebState.h"

void PreviewPick::pick(const QString& text)
{
    emit picked(PreviewWebState::picked(text));
}
