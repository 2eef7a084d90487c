#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The funnel scan's engine: the Node.js script "funnel-scan.mjs" with its npm packages in one
// folder, and the fixed texts that belong to it. Pure functions, safe from any thread.
namespace FunnelScanEngine {
// The browser's download page that the missing-browser text names and "Chrome laden" opens.
inline constexpr const char* kChromeDownload = "https://www.google.com/chrome";

// The most characters of a title or text from a scanned page the app keeps: the page decides
// their length, and the script cuts them only while it works as meant.
inline constexpr int kMaxPageText = 4000;

// The folder holding "funnel-scan.mjs"; the page check loads its browser driver from here too.
QString dir();
// The script's absolute path.
QString script();
// The three modelling rules every funnel-hack project receives, in order.
const QStringList& rules();
// The closing text of a scan that ended with `code`.
QString exitMessage(int code);
// The German text of a stop reason of "funnel.json"; empty for none and for unknown keys.
QString stopText(const std::optional<QString>& reason);
// `text` cut to kMaxPageText characters.
QString pageText(const QString& text);
// Duration and disk space of a scan of `steps` steps, with or without videos.
QString estimate(int steps, bool video);
}
