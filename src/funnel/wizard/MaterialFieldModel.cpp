/*
 * Keeps a list of file paths inside a single text entry of the funnel document. Adding and
 * removing both read the entry into a list, change the list and write it back whole, so the text
 * format is known only to the reading and the writing function.
 */
#include "MaterialFieldModel.h"
#include "funnel/model/FunnelDraft.h"
#include "ui/FilePanel.h"

#include <QFileInfo>

namespace {
const QChar kLineFeed = QLatin1Char('\n');
}

QStringList MaterialFieldModel::files(const FunnelConfig& config)
{
    // A missing depth map and a missing entry both become empty text, which the split turns into
    // an empty list, not a list with one empty path.
    const QString text = config.depth ? config.depth->value(kKey) : QString();
    return text.split(kLineFeed, Qt::SkipEmptyParts);
}

void MaterialFieldModel::set(FunnelDraft& draft, const QStringList& paths)
{
    draft.setDepth(kKey, paths.isEmpty() ? std::nullopt : std::optional(paths.join(kLineFeed)));
}

QStringList MaterialFieldModel::appended(const QStringList& existing, const QStringList& picked)
{
    QStringList result = existing;
    // The test runs against the growing result, so repeats among the picked paths drop out too: a
    // plus b, b, a gives a, b.
    for (const QString& path : picked)
        if (!result.contains(path))
            result.append(path);
    return result;
}

void MaterialFieldModel::add(FunnelDraft& draft)
{
    if (const auto picked = FilePanel::chooseFiles())
        set(draft, appended(files(draft.config()), *picked));
}

void MaterialFieldModel::remove(FunnelDraft& draft, const QString& path)
{
    QStringList kept = files(draft.config());
    kept.removeAll(path);
    set(draft, kept);
}

QString MaterialFieldModel::fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}
