#pragma once
#include <QList>
#include <QString>
#include <optional>

// A named look the user may pick for a funnel project (depth entry "stilart"): rules for the
// agent and the section kit's look and motion identifiers, which the app passes on as they are.
struct StyleKind {
    QString id;
    QString name;
    QString feel;
    QString rules;
    // Section-kit look for a light and for a dark site.
    QString light;
    QString dark;
    // Section-kit motion.
    QString motion;

    bool operator==(const StyleKind&) const = default;

    // The eight presets, in the order they are offered.
    static const QList<StyleKind>& all();
    // The preset whose id equals `id` exactly; nothing for another or a missing id.
    static std::optional<StyleKind> of(const std::optional<QString>& id);

    // The default design prompt of this kind, six lines. An empty offer reads "das Angebot
    // aus dem Briefing"; a text of blanks is taken as given.
    QString prompt(bool darkTone, const QString& offer) const;
};
