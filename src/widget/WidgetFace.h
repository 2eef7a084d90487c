#pragma once
#include "widget/WidgetSnapshot.h"
#include "widget/WidgetSize.h"

#include <QColor>
#include <QList>
#include <QUrl>
#include <optional>

// What one frame of the desktop widget shows in one size, cut from a snapshot: every text,
// colour, symbol and link. WidgetPainter only places it; the widget window only shows it.
struct WidgetFace {
    // A symbol of the icon table (Symbols) in the colour it is drawn in.
    struct Symbol {
        QString name;
        QColor color;
        bool operator==(const Symbol&) const = default;
    };
    // A line of the wide sizes: a result, which opens its link, or a running run, which has none.
    struct Line {
        Symbol symbol;
        QString title;
        QString project;
        std::optional<QUrl> link;
        bool operator==(const Line&) const = default;
    };
    // A limit bar: `fill` is the drawn share, 0 to 100; `text` the percentage as written.
    struct Bar {
        QString label;
        double fill = 0;
        QColor tint;
        QString text;
        bool operator==(const Bar&) const = default;
    };

    static inline const QColor lime{0xC8, 0xFF, 0x3D};
    static inline const QColor background{10, 10, 11};
    static inline const QColor white{0xFF, 0xFF, 0xFF};
    static inline const QColor secondary{0xFF, 0xFF, 0xFF, 140}; // white at 55 %
    static inline const QColor red{0xFF, 0x45, 0x3A};

    WidgetSize size = WidgetSize::medium;
    // No snapshot: this hint is the only thing shown.
    std::optional<QString> hint;
    // Head line: the number of running agents beside a gear (empty: no gear) and the voice app.
    QString running;
    std::optional<Symbol> voice;
    // Small size: the waiting count, its caption and the first run ("" when nothing runs).
    QString count;
    QColor countColor;
    QString caption;
    QString runLine;
    // Medium and large: the headline, the result rows (then, in large, the runs) and the bars.
    QString headline;
    QList<Line> lines;
    QList<Bar> bars;

    bool operator==(const WidgetFace&) const = default;

    static WidgetFace of(WidgetSize size, const std::optional<WidgetSnapshot>& snapshot);

    // The bar of one agent's limit; nothing when its percentage is unknown. The text of a
    // percentage that no whole number can hold (not finite, beyond 64 bits) is "–".
    static std::optional<Bar> bar(const QString& label, std::optional<double> percent);

    // Where a click anywhere but on a result row goes.
    static QUrl inboxLink();
    // What "NUBRIK öffnen" opens: the app's home page.
    static QUrl appLink();
    // A result row's link: kept only when its scheme is exactly "nubrik2" (any other scheme
    // would go to whatever handles it on this desktop), else the inbox.
    static QUrl rowLink(const QString& text);

    // The built-in example of the preview; never shown in place of missing data.
    static WidgetSnapshot sample();
};
