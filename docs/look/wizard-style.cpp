// Renders docs/look/wizard-style.png (the style step with own colours that fail one contrast
// check, the font pairs and the logo generator on a chosen mark) and
// docs/look/wizard-style-auto.png (the look left to the agent: art directions with one chosen,
// the taste answers and two material files), over a draft that is never saved.
#include "LookApp.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelPresets.h"
#include "funnel/wizard/LogoGeneratorPanelModel.h"
#include "funnel/wizard/views/FunnelStepBrand.h"

#include <QApplication>
#include <QVBoxLayout>
#include <algorithm>

namespace {
std::optional<QString> noTool(const QString&)
{
    return std::nullopt;
}

bool save(QWidget* content, const LookApp& look, const QString& name)
{
    QWidget frame;
    auto* column = new QVBoxLayout(&frame);
    column->setContentsMargins(24, 20, 24, 20);
    column->addWidget(content);
    frame.setFixedWidth(720);
    frame.show();
    QApplication::processEvents();
    // Wrapped card texts need the height for the final width, more than the plain size hint.
    const int height = frame.heightForWidth(frame.width());
    frame.resize(frame.width(), std::max(height, frame.sizeHint().height()));
    QApplication::processEvents();
    return look.save(frame, name);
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
    const bool own = save(new FunnelStepBrand(draft, noTool), look, QStringLiteral("wizard-style.png"));
    draft.setConfig(openLook(draft.config()));
    const bool open = save(new FunnelStepBrand(draft, noTool), look, QStringLiteral("wizard-style-auto.png"));
    return own && open ? 0 : 1;
}
