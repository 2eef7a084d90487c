#include "StageLook.h"

QString StageLook::symbol(Stage stage)
{
    switch (stage) {
    case Stage::backlog: return QStringLiteral("tray");
    case Stage::ready: return QStringLiteral("flag");
    case Stage::running: return QStringLiteral("gearshape.2");
    case Stage::review: return QStringLiteral("eye");
    case Stage::done: return QStringLiteral("checkmark.circle");
    }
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
