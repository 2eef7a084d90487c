/*
 * Reads a folder's changes through Git under one deadline, either blocking or as a pool job with
 * its own folder copy.
 */
#include "ChangedFiles.h"
#include "core/WaitPool.h"
#include "platform/Git.h"

#include <QDeadlineTimer>

QString ChangedFiles::read(const QString& folder, int limitMs)
{
    return Git::changes(folder, QDeadlineTimer(limitMs));
}

void ChangedFiles::request(const QString& folder, QObject* context, std::function<void(const QString& text)> done)
{
    WaitPool::run(context, [folder] { return read(folder); }, std::move(done));
}
