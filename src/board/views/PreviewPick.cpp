/*
 * Passes the received text through PreviewWebState and emits the result.
 */
#include "PreviewPick.h"
#include "board/PreviewWebState.h"

void PreviewPick::pick(const QString& text)
{
    emit picked(PreviewWebState::picked(text));
}
