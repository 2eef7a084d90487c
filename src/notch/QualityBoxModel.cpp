/*
 * Works out what the quality box shows from a task's comments and from screenshot files on disk.
 * Comments are found by their opening words, screenshots by fixed names per build step. The "-390"
 * ending ties the parts together: the list puts that file first, and the same ending later gives
 * it the narrow frame.
 */
#include "QualityBoxModel.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QFileInfo>

namespace {
constexpr int kFrameHeight = 290;
constexpr int kPhoneWidth = 150;
constexpr int kDesktopWidth = 480;

std::optional<QString> newestComment(const PipelineTask& task, const QStringList& prefixes)
{
    if (!task.comments)
        return std::nullopt;
    // Walks from the end, where new comments are taken to be, and tries each prefix on one comment
    // before going further back. So of two matches the later one wins, whichever prefix it has.
    for (auto comment = task.comments->crbegin(); comment != task.comments->crend(); ++comment)
        for (const QString& prefix : prefixes)
            if (comment->text.startsWith(prefix))
                return comment->text;
    return std::nullopt;
}
}

std::optional<QString> QualityBoxModel::checkSummary(const PipelineTask& task)
{
    return newestComment(task, {QStringLiteral("Automatische Qualitätsprüfung")});
}

std::optional<QString> QualityBoxModel::verdict(const PipelineTask& task)
{
    return newestComment(task, {QStringLiteral("Unabhängige Kritik"), QStringLiteral("Testbesucher")});
}

QStringList QualityBoxModel::screenshotNames(const std::optional<BuildStep>& step)
{
    if (step == BuildStep::structure)
        return {};
    if (step == BuildStep::design)
        return {QStringLiteral("stil-muster-html-390.png"), QStringLiteral("stil-muster-html-1440.png")};
    // Also reached without a step: an empty optional equals neither value above.
    return {QStringLiteral("start-390.png"), QStringLiteral("start-1440.png")};
}

QStringList QualityBoxModel::screenshots(const PipelineTask& task, const Project& project)
{
    QStringList existing;
    for (const QString& name : screenshotNames(task.step)) {
        const QString path = project.path + QStringLiteral("/.nb/screens/") + name;
        if (QFileInfo(path).isFile())
            existing.append(path);
    }
    return existing;
}

bool QualityBoxModel::isPhoneShot(const QString& path)
{
    return QFileInfo(path).fileName().endsWith(QLatin1String("-390.png"));
}

QSize QualityBoxModel::frame(const QString& path)
{
    return {isPhoneShot(path) ? kPhoneWidth : kDesktopWidth, kFrameHeight};
}
