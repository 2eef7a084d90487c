#include "ChangedFiles.h"
#include "core/WaitPool.h"
#include "platform/Git.h"

namespace {
constexpr int kShownLines = 200;
constexpr int kShownCharacters = 20000;
const QString kPartBreak = QStringLiteral("\n\n");

// The first lines of `part` within the limits, then how many lines were left out.
QString shown(QStringView part)
{
    qsizetype end = 0;
    for (int lines = 0; end < part.size() && lines < kShownLines; ++lines) {
        qsizetype lineEnd = part.indexOf(QLatin1Char('\n'), end);
        if (lineEnd < 0)
            lineEnd = part.size();
        if (lineEnd > kShownCharacters)
            break;
        end = lineEnd + 1;
    }
    if (end >= part.size())
        return part.toString();
    const qsizetype left = part.sliced(end).count(QLatin1Char('\n')) + 1;
    return part.first(end).toString() + QStringLiteral("… und %1 weitere").arg(left);
}
}

QString ChangedFiles::read(const QString& folder)
{
    const QString text = Git::changes(folder);
    // Only the first empty line parts status and statistics: a file's name may hold one too.
    const qsizetype split = text.indexOf(kPartBreak);
    if (split < 0)
        return shown(text);
    return shown(QStringView(text).first(split)) + kPartBreak + shown(QStringView(text).sliced(split + kPartBreak.size()));
}

void ChangedFiles::request(const QString& folder, QObject* context, std::function<void(const QString& text)> done)
{
    WaitPool::run(context, [folder] { return read(folder); }, std::move(done));
}
