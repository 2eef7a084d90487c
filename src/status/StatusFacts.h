#pragma once
#include "ui/VoiceState.h"

#include <QString>

// The three facts the tray icon, its tooltip, the launcher count and the widget follow.
struct StatusFacts {
    int waiting = 0;      // everything that waits for the user
    int working = 0;      // headless background runs in progress (not terminal sessions)
    VoiceState voice;
    QString voiceModel;   // shown in the voice label; not part of the change key

    bool operator==(const StatusFacts&) const = default;

    // The facts as the shared stores hold them now: the inbox count, the background runs in
    // progress and the voice bridge's state.
    static StatusFacts live();

    // "waiting|working|voice", e.g. "3|1|idle"; the tray refreshes only when it changes.
    QString changeKey() const;
    // German lines for the tray tooltip, joined by line breaks; empty with nothing to say.
    QString toolTip() const;
};
