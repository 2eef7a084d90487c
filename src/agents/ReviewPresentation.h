#pragma once
#include "agents/AgentReview.h"

#include <QColor>
#include <QString>
#include <optional>

class Karvex;

// What the review views show of a review, decided here so that tests need no screen.
namespace ReviewPresentation {

// A text with its symbol (an icon table name) and colour.
struct Look {
    QString text;
    QString symbol;
    QColor color;

    bool operator==(const Look&) const = default;
};

// "clean" → "Sauber", "check" → "Prüfen", anything else (compared exactly) → "Riskant".
Look verdict(const QString& verdict);
// Every flag's message on a line of its own, or "karvex: nichts aufgefallen".
QString tooltip(const AgentReview& review);
// The German sentence of one finding.
QString german(const AgentReview::Flag& flag);
// The symbol and colour of a finding's severity; the text stays empty.
Look severity(const QString& severity);
// "$1.23" whatever the locale; nothing without a cost.
std::optional<QString> cost(const AgentReview& review);
// The first five affected files, none for a finding without files.
QStringList shownFiles(const AgentReview::Flag& flag);

// What the review box of a session shows, in this order of precedence; `unavailable` while the
// optional tool is not installed, with the box's buttons off.
enum class BoxState { reviewed, unavailable, loading, failed, notReviewed };
BoxState boxState(const Karvex& karvex, const QString& sessionID);
// What the box says while the tool is not installed: that it is optional and what it would add.
QString unavailableText();

}
