#pragma once
#include "projects/FunnelConfig.h"

#include <QWidget>
#include <optional>

class FlowChain;
class PreviewCard;
class QLabel;

// The live mock-up in the builder's right column: "LIVE-VORSCHAU" with the first page in the
// funnel's look (not while the look is left to the agent), "ABLAUF" with the page chain, and
// the count of contrast problems. Holds nothing but the last document it was given.
class FunnelPreview : public QWidget {
    Q_OBJECT
public:
    explicit FunnelPreview(const FunnelConfig& config = FunnelConfig(), QWidget* parent = nullptr);

    void setConfig(const FunnelConfig& config);

    QLabel* liveCaption() const { return live; }
    PreviewCard* card() const { return mock; }
    FlowChain* chain() const { return pages; }
    // Hidden without contrast problems.
    QLabel* issueLabel() const { return issues; }

private:
    QLabel* live;
    PreviewCard* mock;
    FlowChain* pages;
    QWidget* issueRow;
    QLabel* issues;
    std::optional<QList<FunnelConfig::Page>> shownFlow;
};
