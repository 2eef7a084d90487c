/*
 * Holds the option lists of the logo generator panel and carries its edits into the draft. Taking
 * the project name is an ordinary edit, and edits and card picks both end in one store function.
 * That function compares the new mark with the stored one and replaces the document only when they
 * differ.
 */
#include "LogoGeneratorPanelModel.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/model/LogoMaker.h"

#include <cmath>

namespace {
// A double on purpose: dividing the integer slider value by it keeps the fraction, so 50 gives
// 0.05 and not 0.
constexpr double kSliderScale = 1000;

void store(FunnelDraft& draft, const LogoGeneratorPanelModel::Generator& generator)
{
    // An unchanged mark stops here, so picking the same card twice or an edit without effect never
    // reaches setConfig.
    if (generator == draft.config().brand.logo.generator)
        return;
    FunnelConfig next = draft.config();
    next.brand.logo.generator = generator;
    draft.setConfig(next);
}
}

int LogoGeneratorPanelModel::sliderValue(double letterSpacing)
{
    // Rounds instead of truncating, because a product can land just below the whole number and a
    // plain cast would then lose a step. The result is not limited to the slider's range.
    return int(std::lround(letterSpacing * kSliderScale));
}

double LogoGeneratorPanelModel::letterSpacing(int sliderValue)
{
    return sliderValue / kSliderScale;
}

const QList<std::pair<QString, int>>& LogoGeneratorPanelModel::weights()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The same holds for the two lists below.
    static const QList<std::pair<QString, int>> options{{QStringLiteral("Normal"), 400},
                                                        {QStringLiteral("Mittel"), 500},
                                                        {QStringLiteral("Halbfett"), 600},
                                                        {QStringLiteral("Fett"), 700},
                                                        {QStringLiteral("Extrafett"), 800}};
    return options;
}

const QList<std::pair<QString, QString>>& LogoGeneratorPanelModel::accents()
{
    static const QList<std::pair<QString, QString>> options{{QStringLiteral("keiner"), QStringLiteral("none")},
                                                            {QStringLiteral("erster Buchstabe"), QStringLiteral("first")},
                                                            {QStringLiteral("letzter Buchstabe"), QStringLiteral("last")},
                                                            {QStringLiteral("zweites Wort"), QStringLiteral("secondWord")},
                                                            {QStringLiteral("Punkt am Ende"), QStringLiteral("dot")}};
    return options;
}

const QList<std::pair<QString, QString>>& LogoGeneratorPanelModel::symbols()
{
    // The second halves are matched literally when the mark is drawn: LogoViewModel knows
    // "circle", "square" and "monogram" and draws no symbol for any other text. Changing one here
    // needs the same change there.
    static const QList<std::pair<QString, QString>> options{{QStringLiteral("keins"), QStringLiteral("none")},
                                                            {QStringLiteral("Kreis"), QStringLiteral("circle")},
                                                            {QStringLiteral("Quadrat"), QStringLiteral("square")},
                                                            {QStringLiteral("Initialen"), QStringLiteral("monogram")}};
    return options;
}

bool LogoGeneratorPanelModel::canTakeName(const FunnelConfig& config)
{
    return !config.project.name.isEmpty();
}

void LogoGeneratorPanelModel::takeName(FunnelDraft& draft)
{
    // Only a truly empty name is refused; one made of spaces counts as a name. The lambda keeps
    // its own copy of the name, so it does not depend on the draft while the edit runs.
    if (canTakeName(draft.config()))
        edit(draft, [name = draft.config().project.name](Generator& g) { g.text = name; });
}

QList<LogoGeneratorPanelModel::Generator> LogoGeneratorPanelModel::variants(const FunnelConfig& config)
{
    // Computed anew on each call, so the cards follow later changes of the text or the fonts.
    return LogoMaker::variants(config.brand.logo.generator.text, config.brand.fonts.heading.family,
                               config.brand.fonts.body.family);
}

bool LogoGeneratorPanelModel::isSelected(const Generator& stored, const Generator& card)
{
    return stored.variant == card.variant && stored.symbol == card.symbol && stored.accent == card.accent;
}

void LogoGeneratorPanelModel::pick(FunnelDraft& draft, const Generator& card)
{
    // Weight and letter spacing are overwritten with the card's values too, so earlier adjustments
    // of them are lost.
    store(draft, card);
}

void LogoGeneratorPanelModel::edit(FunnelDraft& draft, const std::function<void(Generator&)>& change)
{
    // The change runs on a copy, so the draft sees only the finished result. The function passed
    // in must not be empty, as calling an empty std::function throws.
    Generator next = draft.config().brand.logo.generator;
    change(next);
    store(draft, next);
}
