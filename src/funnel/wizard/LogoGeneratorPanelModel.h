#pragma once
#include "projects/FunnelConfig.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class FunnelDraft;

// The rules of the logo generator panel: the name button, the six ready-made marks and which
// is selected, the pickers' options and the letter-spacing slider's scale. Every edit replaces
// the draft's document at once. Main thread.
namespace LogoGeneratorPanelModel {
using Generator = FunnelConfig::LogoGenerator;

// The slider counts thousandths of an em from -0.06 to 0.3.
inline constexpr int kSpacingMin = -60;
inline constexpr int kSpacingMax = 300;
int sliderValue(double letterSpacing);
double letterSpacing(int sliderValue);

// Labels and stored values of the three pickers, in order.
const QList<std::pair<QString, int>>& weights();
const QList<std::pair<QString, QString>>& accents();
const QList<std::pair<QString, QString>>& symbols();

// Not while the project name is empty.
bool canTakeName(const FunnelConfig& config);
// The project name as it stands, untrimmed.
void takeName(FunnelDraft& draft);
// The six marks for the stored text and the configured heading and body families.
QList<Generator> variants(const FunnelConfig& config);
// Same variant, symbol and accent: a weight or spacing change keeps a card selected.
bool isSelected(const Generator& stored, const Generator& card);
// Replaces the whole stored mark by a card's.
void pick(FunnelDraft& draft, const Generator& card);
// One change of the stored mark; `variant` stays.
void edit(FunnelDraft& draft, const std::function<void(Generator&)>& change);
}
