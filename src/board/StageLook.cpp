/*
 * Two plain look-ups that give a board stage its column symbol and its German empty-column hint.
 * Neither switch has a default, so a compiler that warns about unhandled enum values can point out
 * a newly added stage here.
 */
#include "StageLook.h"
#include "ui/Symbols.h"

QString StageLook::symbol(Stage stage)
{
    switch (stage) {
    case Stage::backlog: return u"tray"_symbol;
    case Stage::ready: return u"flag"_symbol;
    case Stage::running: return u"gearshape.2"_symbol;
    case Stage::review: return u"eye"_symbol;
    case Stage::done: return u"checkmark.circle"_symbol;
    }
    // Reached just for a value outside the listed stages; the result is an empty string.
    return {};
}

QString StageLook::emptyHint(Stage stage)
{
    switch (stage) {
    case Stage::backlog:
        return QStringLiteral("Noch keine Ideen. Mit + anlegen, einsprechen oder vom Agenten planen lassen.");
    case Stage::ready: return QStringLiteral("Karten hierher ziehen, die als Nächstes drankommen.");
    case Stage::running: return QStringLiteral("Hier erscheint, woran Claude Code oder Codex gerade arbeitet.");
    case Stage::review: return QStringLiteral("Fertig gebaut: ansehen, dann abnehmen oder ändern lassen.");
    case Stage::done: return QStringLiteral("Abgenommene Aufgaben landen hier.");
    }
    return {};
}
