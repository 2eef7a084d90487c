#include "ChangedFiles.h"
#include "core/WaitPool.h"
#include "platform/Git.h"

QString ChangedFiles::read(const QString& folder)
{
    return Git::changes(folder);
}

void ChangedFiles::request(const QString& folder, QObject* context, std::function<void(const QString& text)> done)
{
    WaitPool::run(context, [folder] { return read(folder); }, std::move(done));
}
