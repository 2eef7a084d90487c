// Renders docs/look/wizard-style.png (the style step with own colours that fail one contrast
// check, the font pairs and the logo generator on a chosen mark) and
// docs/look/wizard-style-auto.png (the look left to the agent: art directions with one chosen,
// the taste answers and two material files), over a draft that is never saved.
#include "LookApp.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelPresets.h"
#include "funnel/wizard/LogoGeneratorPanelModel.h"
#include "funnel/wizard/views/FunnelStepBrand.h"


namespace {
std::optional<QString> noTool(const QString&)
{
    return std::nullopt;
}

FunnelConfig ownBrand(FunnelConfig config)
{
    config.project.name = QStringLiteral("Atelier Lind");
    config.brand.paletteId = QStringLiteral("custom");
    config.brand.mode = QStringLiteral("light");
    // Readable except for the muted text, which is too pale on this ground.
    config.brand.colors = {"#b4472a", "#ffffff", "#2f5d50", "#fbf6f0", "#f3ede6", "#221a16", "#b8aca4"};
    config.brand.fontPairId = FunnelPresets::fontPairs().at(1).id;
    config.brand.fonts = {FunnelPresets::fontPairs().at(1).heading, FunnelPresets::fontPairs().at(1).body};
    config.brand.logo.mode = QStringLiteral("generator");
    config.brand.logo.generator = LogoGeneratorPanelModel::variants(config).at(2);
    config.brand.logo.generator.text = QStringLiteral("Atelier Lind");
    return config;
}

FunnelConfig openLook(FunnelConfig config)
{
    config.brand.paletteId = QStringLiteral("auto");
    config.depth = QMap<QString, QString>{
        {QStringLiteral("richtung"), QStringLiteral("ruhe")},
        {QStringLiteral("wirkung"), QStringLiteral("Ruhig, warm, wie ein guter Buchladen")},
        {QStringLiteral("vorbilder"), QStringLiteral("aesop.com: viel Raum, kleine Schrift, echte Materialien")},
        {QStringLiteral("material"),
         QStringLiteral("/home/anna/Bilder/praxis-raum.jpg\n/home/anna/Dokumente/preisliste-2025.pdf")}};
    return config;
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    FunnelDraft::persist = false;
    FunnelDraft draft;

    draft.setConfig(ownBrand(draft.config()));
    const bool own = look.saveFramed(new FunnelStepBrand(draft, noTool), 720,
                                     LookApp::Height::atLeastHint, QStringLiteral("wizard-style.png"));
    draft.setConfig(openLook(draft.config()));
    const bool open = look.saveFramed(new FunnelStepBrand(draft, noTool), 720,
                                      LookApp::Height::atLeastHint, QStringLiteral("wizard-style-auto.png"));
    return own && open ? 0 : 1;
}
