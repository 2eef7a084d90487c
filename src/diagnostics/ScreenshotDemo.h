#pragma once
#include <QDateTime>

class Store;

// The fixed demo values the look pictures and screenshots put into a store, so screens show
// a believable working day: two live sessions, both agents' limits and one waiting request.
// The store's notifications should go nowhere before these are added.
namespace ScreenshotDemo {
// "snap-claude" working in kalmora-web ("Bash: npm run build", Opus 5.5, context 37 %) and
// "snap-codex" idle in yoga-retreat ("Leadpage fertig, mobil geprüft.", gpt-5.3-codex).
void addSessions(Store& store, const QDateTime& now = QDateTime::currentDateTimeUtc());
// Claude at 42 % of five hours and 18 % of the week; Codex at 7 % of the week.
void addLimits(Store& store, const QDateTime& now = QDateTime::currentDateTimeUtc());
// "snap-claude" asks for Bash "npm install" and keeps working; the request's answer goes nowhere.
void addRequest(Store& store);
}
