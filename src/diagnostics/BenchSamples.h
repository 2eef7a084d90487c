#pragma once
#include "funnel/assist/FunnelDepth.h"
#include "projects/FunnelConfig.h"

#include <QList>
#include <QString>
#include <optional>

enum class DesignBase;
enum class FunnelType;

// The fixed "Messlatte" briefs of the funnel benchmark modes. Each starts from
// `FunnelDraft::fresh()` (the benchmark modes have the draft's persistence off, so without the
// business profile) with only the listed fields set. Pure apart from that.
namespace BenchSamples {
struct BaseCase {
    DesignBase base;
    FunnelType type;
    QString tone;
};
// The nine design-base combinations: the kit with every type, then the two demos.
QList<BaseCase> baseCases();
// "T", "Klavierstimmen", the case's base, tone and "minimal", in "<root>/<base>-<type>".
FunnelConfig baseSample(const QString& root, const BaseCase& sample);
// The piano tuner with the design base "prompt".
FunnelConfig promptSample();
// An application funnel with only its first two pages on; with `base` "Messlatte Grundlage"
// on that base, else "Messlatte Autopilot".
FunnelConfig sparseSample(const QString& folder, const std::optional<QString>& base);
// The bicycle workshop: a freebie with every central answer filled.
FunnelConfig liveSample(const QString& folder);
// The slug of the live sample, by which an earlier benchmark's folder is known.
inline const QString kLiveSlug = QStringLiteral("messlatte-fahrradwerkstatt");

struct FitCase {
    QString label;
    FunnelConfig config;
};
// The wedding band and the illustrator's link page.
QList<FitCase> fitCases();
// The question whose answer the fit step asks the agent to guess.
DepthQuestion guessQuestion();
}
