#pragma once
#include "projects/FunnelConfig.h"

#include <QWidget>

class FlowLayout;

// A funnel's pages as a wrapping chain of chips joined by arrows, the first chip in lime. Each
// chip keeps its arrow in its own row, so an arrow never wraps away from its chip.
class FlowChain : public QWidget {
    Q_OBJECT
public:
    explicit FlowChain(const QList<FunnelConfig::Page>& pages = {}, QWidget* parent = nullptr);

    void setPages(const QList<FunnelConfig::Page>& pages);
    FlowLayout* flow() const { return layout; }

    static constexpr qreal kSpacing = 4;

private:
    FlowLayout* layout;
};
