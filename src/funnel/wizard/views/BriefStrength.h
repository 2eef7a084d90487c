#pragma once
#include "funnel/wizard/BriefStrengthModel.h"

#include <QList>
#include <QWidget>

class FunnelDraft;
class PanelButton;
class QLabel;

// The briefing's strength above the funnel preview: the score with its verdict and a painted
// bar, the first five gaps as lines that jump to the step closing them, and how many more
// there are. Reads the draft again only when it changes.
class BriefStrength : public QWidget {
    Q_OBJECT
public:
    explicit BriefStrength(FunnelDraft& draft, QWidget* parent = nullptr);

    const BriefStrengthModel::Reading& reading() const { return shown; }
    QLabel* scoreLabel() const { return score; }
    QLabel* verdictLabel() const { return verdict; }
    // The bar's fill colour and share now (0 to 1).
    QColor barColor() const;
    qreal barShare() const;
    // Only the lines of shown gaps are visible.
    const QList<PanelButton*>& gapLines() const { return lines; }
    QLabel* gapText(int index) const { return texts.at(index); }
    // The symbol a gap line shows.
    QString gapSymbol(int index) const;
    QLabel* moreLabel() const { return more; }

private:
    void refresh();

    FunnelDraft& draft;
    BriefStrengthModel::Reading shown;
    bool read = false;
    QLabel* score;
    QLabel* verdict;
    QWidget* bar;
    QList<PanelButton*> lines;
    QList<QLabel*> icons;
    QList<QLabel*> texts;
    QLabel* more;
};
