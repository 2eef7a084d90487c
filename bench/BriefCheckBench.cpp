// The briefing checks as the wizard runs them: gaps and score, twice per keystroke (the
// strength meter and the summary). On a fully filled freebie (offer, audience, outcome and
// all 17 answers of about 30 words, six own questions answered) one pair of calls should take
// at most 0.2 ms.
//
//   nubrik-briefcheck-bench [pairs, default 20000]

#include "BenchKit.h"
#include "funnel/assist/BriefCheck.h"
#include "funnel/assist/FunnelDepth.h"
#include "projects/FunnelConfig.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace {
// Plain words, none of them a stock phrase.
QString answer(int seed, int count)
{
    static const QStringList words{"Kompost", "Garten", "Beet", "Woche", "Erde", "Wurm", "Laub", "Schnitt", "Ernte",
                                   "Tomate", "Sonntag", "Eimer", "Regen", "Schaufel", "Samen", "Balkon"};
    QString out;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += i % 10 == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
        out += words.at((seed * 7 + i * 3) % words.size());
    }
    return out;
}

FunnelConfig filledFreebie(int words)
{
    FunnelConfig c;
    c.content.offer = answer(1, words);
    c.content.audience = answer(2, words);
    c.content.outcome = answer(3, words);
    c.content.whatsappNumber = QStringLiteral("+49 170 0000000");
    c.brand.paletteId = QStringLiteral("auto");
    c.brand.portraitFile = QStringLiteral("/bilder/portrait.jpg");
    c.depth.emplace();
    (*c.depth)[QStringLiteral("richtung")] = QStringLiteral("kino");
    for (int slot = 1; slot <= 6; ++slot)
        (*c.depth)[QStringLiteral("frage.%1").arg(slot)] = QStringLiteral("Eigene Frage Nummer %1?").arg(slot);
    int seed = 10;
    for (const DepthQuestion& question : FunnelDepth::active(c))
        (*c.depth)[question.id] = answer(seed++, words);
    return c;
}

// Best of five rounds, so a busy machine shows its quiet moments.
double millisecondsPerPair(const FunnelConfig& config, int pairs)
{
    double best = 1e9;
    qint64 sink = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < pairs; ++i)
            sink += BriefCheck::gaps(config).size() + BriefCheck::score(config);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6 / pairs);
    }
    return sink < 0 ? -1 : best;
}
}

constexpr double kGoalMs = 0.2;

int main(int argc, char** argv)
{
    const int pairs = BenchKit::rounds(argc, argv, 20000);
    double worst = 0;
    // 30 words as the goal states; 20 words, where every answer also goes through the
    // stock-phrase search.
    for (int words : {30, 20}) {
        const FunnelConfig config = filledFreebie(words);
        const double ms = millisecondsPerPair(config, pairs);
        worst = std::max(worst, ms);
        std::printf("Antworten mit %d Wörtern (%lld Fragen, %lld Lücken, Stärke %d): %.4f ms je Paar "
                    "(Ziel: höchstens %.1f ms je Paar)\n",
                    words, qint64(FunnelDepth::active(config).size()), qint64(BriefCheck::gaps(config).size()),
                    BriefCheck::score(config), ms, kGoalMs);
    }
    return worst <= kGoalMs ? 0 : 1;
}
