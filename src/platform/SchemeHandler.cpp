/*
 * Edits the user's mimeapps.list as plain bytes so that one desktop entry becomes the first
 * default for a MIME type. claim() reads the file, passes its content to withDefault(), which
 * touches no disk, and writes back only when a changed text comes out. The cache tool runs
 * afterwards whatever the result was, and its own outcome is not reported.
 */
#include "SchemeHandler.h"
#include "core/AtomicFile.h"
#include "platform/ProcessGroup.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
const QByteArray kGroup = QByteArrayLiteral("[Default Applications]");

bool isGroupHeader(const QByteArray& line)
{
    return line.trimmed().startsWith('[');
}

// The key of a "key=value" line; empty for anything else.
QByteArray keyOf(const QByteArray& line)
{
    const qsizetype equals = line.indexOf('=');
    return equals < 0 ? QByteArray() : line.left(equals).trimmed();
}

// For "k=a.desktop;b.desktop;" this gives "a.desktop". split() yields at least one element, so an
// empty value gives an empty text.
QByteArray firstValue(const QByteArray& line)
{
    return line.mid(line.indexOf('=') + 1).split(';').constFirst().trimmed();
}

// Only a cache: where the tool is missing or fails, the default above still holds.
void refreshCache(const QString& folder)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (tool.isEmpty())
        return;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::leadOwnGroup(process);
    // The "--" ends the options, so the folder is taken as a path even if it began with a dash.
    process.start(tool, {QStringLiteral("--"), folder});
    if (process.waitForStarted())
        ProcessGroup::finishWithin(process, SchemeHandler::kToolTimeoutMs, 500);
}
}

QString SchemeHandler::listPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
}

std::optional<QByteArray> SchemeHandler::withDefault(const QByteArray& list, const QString& mimeType,
                                                     const QString& desktopFile)
{
    const QByteArray key = mimeType.toUtf8();
    const QByteArray entry = key + '=' + desktopFile.toUtf8() + ';';
    QList<QByteArray> lines = list.split('\n');
    qsizetype firstGroup = -1;
    bool inGroup = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        if (isGroupHeader(line)) {
            inGroup = line.trimmed() == kGroup;
            if (inGroup && firstGroup < 0)
                firstGroup = i;
            continue;
        }
        if (!inGroup)
            continue;
        // The first line with this key decides. It is replaced whole, so "k=a;b;" becomes "k=new;"
        // and the further defaults on it go too.
        if (keyOf(line) == key) {
            if (firstValue(line) == desktopFile.toUtf8())
                return std::nullopt;
            lines[i] = entry;
            return lines.join('\n');
        }
    }
    // The group exists without the key. The index is at most lines.size(), so inserting also works
    // when the header is the last line.
    if (firstGroup >= 0) {
        lines.insert(firstGroup + 1, entry);
        return lines.join('\n');
    }
    // Without the group, a blank line sets the new one apart: "x" becomes "x", an empty line, the
    // header and the entry. An empty list starts directly with the header.
    QByteArray appended = list;
    if (!appended.isEmpty() && !appended.endsWith('\n'))
        appended += '\n';
    if (!appended.isEmpty())
        appended += '\n';
    return appended + kGroup + '\n' + entry + '\n';
}

SchemeHandler::Result SchemeHandler::claim(const QString& desktopPath, const QString& mimeType)
{
    const QString path = listPath();
    // Only a missing file counts as empty: an unreadable one is the user's and stays.
    const std::optional<QByteArray> list = AtomicFile::entryExists(path) ? AtomicFile::read(path) : QByteArray();
    Result result = Result::failed;
    if (list) {
        const auto changed = withDefault(*list, mimeType, QFileInfo(desktopPath).fileName());
        result = !changed ? Result::already
               : QDir().mkpath(QFileInfo(path).path()) && AtomicFile::write(path, *changed) ? Result::claimed
                                                                                 : Result::failed;
    }
    refreshCache(QFileInfo(desktopPath).path());
    return result;
}
