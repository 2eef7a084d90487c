/*
 * Decides what a scan step's detail sheet offers: video buttons, caption, playing time, sections
 * line and whether a screenshot may be opened. The video format picks the path: "mp4" is marked
 * for the in-app player, anything else for the browser, with a tooltip that tells WebM from an
 * image sequence. The functions keep no state between calls.
 */
#include "ScanStepDetailModel.h"
#include "ui/Symbols.h"
#include "platform/DesktopOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace {
ScanStepDetailModel::VideoButton button(const QString& key, const FunnelScanResult::Video& video)
{
    const bool desktop = key == QLatin1String("desktop");
    const QString name = desktop ? QStringLiteral("Video Desktop") : QStringLiteral("Video Handy");
    if (video.format == QLatin1String("mp4"))
        return {name, desktop ? u"play.rectangle"_symbol : u"iphone"_symbol, {}, true, video};
    return {name + QStringLiteral(" im Browser öffnen"), u"safari"_symbol,
            video.format == QLatin1String("webm") ? QStringLiteral("WebM-Video: läuft im Browser (bzw. in index.html)")
                                                 : QStringLiteral("Bildfolge mit player.html"),
            false, video};
}
}

QList<ScanStepDetailModel::VideoButton> ScanStepDetailModel::videoButtons(const FunnelScanResult::Step& step)
{
    QList<VideoButton> out;
    // The fixed list sets the order. Without the contains() test, value() would return an empty
    // video and still produce a button.
    for (const auto& key : {QStringLiteral("desktop"), QStringLiteral("mobile")})
        if (step.videoInfo.contains(key))
            out.append(button(key, step.videoInfo.value(key)));
    return out;
}

QString ScanStepDetailModel::caption(const FunnelScanResult::Video& video)
{
    QStringList parts{video.format.toUpper()};
    if (video.encoder)
        parts.append(*video.encoder);
    if (video.codec)
        parts.append(*video.codec);
    return parts.join(QStringLiteral(" · "));
}

QString ScanStepDetailModel::timeText(qint64 positionMs, qint64 durationMs)
{
    const auto clock = [](qint64 ms) {
        // A negative time counts as zero and parts of a second are cut off: 125999 ms gives 125 s,
        // shown as "2:05". Minutes run on past an hour, so 3600000 ms is "60:00".
        const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    };
    return clock(positionMs) + QStringLiteral(" / ") + clock(durationMs);
}

QString ScanStepDetailModel::sectionsLine(const FunnelScanResult::Step& step)
{
    return QStringLiteral("Sektionen: ") + step.sections.join(QStringLiteral(" → "));
}

bool ScanStepDetailModel::opensScreenshot(const QString& path, const QString& scanFolder)
{
    // Canonical paths resolve links and "..", and are empty for a file that does not exist. The
    // slash added to the root below keeps "/scans/12" from counting as inside "/scans/1".
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(scanFolder).canonicalFilePath();
    if (file.isEmpty() || root.isEmpty() || !file.startsWith(root + u'/'))
        return false;
    return !QImageReader::imageFormat(file).isEmpty();
}

void ScanStepDetailModel::openInBrowser(const FunnelScanResult::Video& video)
{
    DesktopOpener::openInBrowser(video.path);
}
