#pragma once
#include <QString>

// The desktop's clipboard (the one Strg+V and the terminals' Strg+Umschalt+V paste from); the
// shell fills Clipboard's upcalls with these.
namespace SystemClipboard {
void setText(const QString& text);
QString selection();
}
