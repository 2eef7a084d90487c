#pragma once
#include "funnel/scan/FunnelScanResult.h"

#include <QList>
#include <QString>

// The rules of a scan step's detail sheet: which video buttons it shows and what they do, the
// player's caption and the sections line. Main thread.
namespace ScanStepDetailModel {
// One button of the video row.
struct VideoButton {
    QString label;
    QString icon; // a symbol name of the icon table
    QString toolTip;
    bool inApp = false; // MP4 plays in the app's player; anything else opens in the browser
    FunnelScanResult::Video video;

    bool operator==(const VideoButton&) const = default;
};

// Desktop first, then mobile; only the keys that hold a video.
QList<VideoButton> videoButtons(const FunnelScanResult::Step& step);
// "MP4 · webcodecs · avc1.42001f": the format in upper case, then encoder and codec if present.
QString caption(const FunnelScanResult::Video& video);
// The player's "0:03 / 0:12": position and length in minutes and whole seconds.
QString timeText(qint64 positionMs, qint64 durationMs);
// "Sektionen: Hero → Angebot → Formular"
QString sectionsLine(const FunnelScanResult::Step& step);
// Whether a click on a screenshot may open `path`: only an image file inside the scan folder.
bool opensScreenshot(const QString& path, const QString& scanFolder);
// Opens the video with the default web browser.
void openInBrowser(const FunnelScanResult::Video& video);
}
