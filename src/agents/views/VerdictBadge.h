#pragma once
#include "agents/AgentReview.h"

#include <QWidget>

class QLabel;

// The verdict of a review as a small coloured label ("Sauber", "Prüfen", "Riskant") with the
// tool's findings as its tooltip.
class VerdictBadge : public QWidget {
    Q_OBJECT
public:
    explicit VerdictBadge(const AgentReview& review, QWidget* parent = nullptr);

    void setReview(const AgentReview& review);
    QString text() const;

private:
    QLabel* symbol;
    QLabel* word;
};
