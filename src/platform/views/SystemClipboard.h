#pragma once
#include "platform/Clipboard.h"

// The desktop's clipboard (the one Strg+V and the terminals' Strg+Umschalt+V paste from).
class SystemClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
    QString selection() const override;
};
