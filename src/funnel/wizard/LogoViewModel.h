#pragma once
#include "projects/FunnelConfig.h"
#include "funnel/model/LogoMaker.h"

#include <QFont>
#include <QString>
#include <optional>

// What one on-screen word-mark draws, without a painter: ground, text and accent colours,
// the font, the symbol's shape and size, and the text in its three pieces. Sizes are
// device-independent pixels for a mark `height` high. Pure functions, any thread.
namespace LogoViewModel {
enum class Symbol { none, circle, square, monogram };

struct Drawing {
    // Colour texts.
    QString ground;
    QString text;
    QString accent;
    // 0.72 × height.
    qreal fontSize = 0;
    QFont::Weight weight = QFont::Normal;
    // fontSize × letter spacing.
    qreal tracking = 0;
    Symbol symbol = Symbol::none;
    // The symbol's square side and corner radius; 0 without a symbol.
    qreal symbolSize = 0;
    qreal symbolRadius = 0;
    // Between symbol and text; 0 without a symbol.
    qreal gap = 0;
    // The monogram's initials, their size and colour.
    QString initials;
    qreal initialsSize = 0;
    QString onAccent;
    LogoMaker::Parts parts;
};

// Below 500 regular, below 600 medium, below 700 semibold, below 800 bold, else the heaviest.
QFont::Weight weight(int weight);
// No `onLight`: the brand's background and text; true: "#ffffff" and "#141414"; false:
// "#0a0a0a" and "#f2f3f4". The accent is the primary raised to 3:1 on that ground.
Drawing drawing(const FunnelConfig::LogoGenerator& settings, const FunnelConfig::Colors& colors, qreal height,
                std::optional<bool> onLight);
// How much the text shrinks to fit `room` (1 when it fits, never below one half).
qreal shrink(qreal textWidth, qreal room);
}
