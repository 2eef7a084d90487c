#include "QuestionFit.h"
#include "core/Text.h"
#include "funnel/model/FunnelDraft.h"

std::optional<QuestionFit::Result> QuestionFit::ask(const FunnelConfig& config)
{
    Q_UNUSED(config)
    return std::nullopt;
}

QuestionFit::Counts QuestionFit::apply(const Result& result, FunnelDraft& draft)
{
    FunnelConfig config = draft.c();
    QMap<QString, QString> depth = config.depth.value_or(QMap<QString, QString>());
    Counts counts;
    for (const QString& id : result.unfitting) {
        depth.insert(QStringLiteral("aus.") + id, QStringLiteral("1"));
        ++counts.hidden;
    }
    int slot = 1;
    for (const DepthQuestion& question : result.extra) {
        while (slot <= 6 && Text::nonEmpty(depth.value(QStringLiteral("frage.%1").arg(slot))))
            ++slot;
        if (slot > 6)
            break;
        depth.insert(QStringLiteral("frage.%1").arg(slot), question.title);
        depth.insert(QStringLiteral("hinweis.%1").arg(slot), question.hint);
        ++counts.added;
    }
    config.depth = depth;
    draft.setC(config);
    return counts;
}
