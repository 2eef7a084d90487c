#pragma once
#include <QString>
#include <QtGlobal>

// A funnel scan's recording that the user brings as a ZIP archive, put in place as a project's
// "funnelhack" folder. Blocks (unpacking, copying): call it off the main thread. Failures throw
// NubrikError with a German text.
namespace FunnelHackImport {
// Caps of an imported recording.
inline constexpr int kMaxEntries = 20000;
inline constexpr qint64 kMaxBytes = 4LL * 1024 * 1024 * 1024;

// Unpacks the recording `zip` safely and puts its scan folder in place of
// "<projectFolder>/funnelhack", which is only replaced by a valid scan; gives that path.
QString importZip(const QString& zip, const QString& projectFolder);
// Puts the scan folder `scan` (one `importZip` made) in place of "<projectFolder>/funnelhack",
// which only goes once the copy is complete; gives that path.
QString placeScan(const QString& scan, const QString& projectFolder);
}
