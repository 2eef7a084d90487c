/*
 * Turns a project's trust level into German texts for the user and into the permission mode and
 * tool patterns for a claude run. Mode and patterns belong together: BackgroundRuns::start asks
 * for both with the same level when a run brings no permission mode of its own. The empty return
 * after each switch is reached only by a value outside the enum.
 */
#include "TrustLevel.h"

QString TrustLevels::label(TrustLevel level)
{
    switch (level) {
    case TrustLevel::careful: return QStringLiteral("Vorsichtig");
    case TrustLevel::normal: return QStringLiteral("Normal");
    case TrustLevel::free: return QStringLiteral("Freie Fahrt");
    }
    return {};
}

QString TrustLevels::detail(TrustLevel level)
{
    switch (level) {
    case TrustLevel::careful: return QStringLiteral("Jede Änderung und jeder Befehl wird in der Notch bestätigt.");
    case TrustLevel::normal:
        return QStringLiteral("Dateien im Projekt und übliche Befehle (bauen, npm, git, Vorschau) ohne Rückfrage, "
                              "alles andere mit Freigabe.");
    case TrustLevel::free:
        return QStringLiteral("Keine Rückfragen. Nur für Projekte, denen du voll vertraust (git sichert den Stand).");
    }
    return {};
}

QString TrustLevels::claudeMode(TrustLevel level)
{
    switch (level) {
    case TrustLevel::careful: return QStringLiteral("default");
    case TrustLevel::normal: return QStringLiteral("acceptEdits");
    case TrustLevel::free: return QStringLiteral("bypassPermissions");
    }
    return {};
}

// Both lists are built on the first call and shared afterwards. The free level gets just the two
// nubrik patterns, since its mode, bypassPermissions, asks no questions that further patterns
// could spare.
QStringList TrustLevels::allowedTools(TrustLevel level)
{
    // Has to stand before `normal`, which copies it during its own initialisation.
    static const QStringList own{QStringLiteral("Bash(nubrik2:*)"), QStringLiteral("Bash(nubrik:*)")};
    // "sips" (the macOS image tool) has no Linux meaning; ImageMagick's "identify" takes its
    // place for reading image sizes, and "xdg-open" is the Linux opener.
    static const QStringList normal = own + QStringList{
        "Bash(ls:*)", "Bash(cat:*)", "Bash(pwd)", "Bash(mkdir:*)", "Bash(cp:*)", "Bash(mv:*)", "Bash(touch:*)",
        "Bash(date:*)", "Bash(echo:*)", "Bash(sort:*)", "Bash(uniq:*)", "Bash(diff:*)", "Bash(file:*)",
        "Bash(stat:*)", "Bash(identify:*)", "Bash(basename:*)", "Bash(head:*)", "Bash(tail:*)", "Bash(wc:*)",
        "Bash(grep:*)", "Bash(find:*)", "Bash(python3:*)", "Bash(git stash list:*)", "Bash(git worktree list:*)",
        "Bash(git branch:*)", "Bash(git show:*)", "Bash(npm install:*)", "Bash(npm i:*)", "Bash(npm run:*)",
        "Bash(npm test:*)", "Bash(npx:*)", "Bash(node:*)", "Bash(pnpm:*)", "Bash(yarn:*)", "Bash(bun:*)",
        "Bash(git status:*)", "Bash(git diff:*)", "Bash(git log:*)", "Bash(git add:*)", "Bash(git commit:*)",
        "Bash(git init:*)", "Bash(python3 -m http.server:*)", "Bash(xdg-open:*)",
        "Bash(curl -s http://localhost:*)", "Bash(curl -sI http://localhost:*)"};
    switch (level) {
    // With no other pattern added, claudeParts then leaves out --allowedTools altogether.
    case TrustLevel::careful: return {};
    case TrustLevel::normal: return normal;
    case TrustLevel::free: return own;
    }
    return {};
}
