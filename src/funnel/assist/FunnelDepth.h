#pragma once
#include "projects/FunnelType.h"

#include <QList>
#include <QSet>
#include <QString>

struct FunnelConfig;

// One interview question of the funnel briefing; its answer is stored in the depth map
// under `id`.
struct DepthQuestion {
    QString id;
    QString title;
    // Shown in the empty answer field.
    QString hint;
    // Height of the answer field; from 3 lines on an answer needs 8 words, else 2.
    int lines = 2;

    bool operator==(const DepthQuestion&) const = default;
};

// The interview questions of each funnel type and which of them are in force for a funnel.
// Constant tables and pure functions; an unknown funnel type counts as freebie.
namespace FunnelDepth {
// The questions of one type; their ids begin with "t.".
QList<DepthQuestion> forType(FunnelType type);
// The common questions about problem, attempts, process and difference.
const QList<DepthQuestion>& offer();
// The proof questions.
const QList<DepthQuestion>& proof();
// The imprint and form questions.
const QList<DepthQuestion>& contact();
// Ids whose answer the agent may suggest.
const QSet<QString>& guessable();

// Biolink: its type questions and the contact questions; every other type: type, common,
// proof and contact questions.
QList<DepthQuestion> all(FunnelType type);
// The user's own questions from "frage.1" … "frage.6", as "antwort.<n>" with 3 lines.
QList<DepthQuestion> custom(const FunnelConfig& config);
// Whether "aus.<id>" is exactly "1".
bool isOff(const FunnelConfig& config, const QString& id);
// The standard questions and then the own ones, without those switched off.
QList<DepthQuestion> active(const FunnelConfig& config);
}
