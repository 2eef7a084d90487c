#pragma once
#include "projects/FunnelConfig.h"

#include <QColor>
#include <QList>
#include <QString>

// The page chain of a funnel as chips joined by arrows: what each chip shows.
namespace FlowChainModel {
struct Chip {
    QString id;
    QString title;
    QColor text;
    QColor fill;
    // An arrow follows the chip (every chip but the last).
    bool arrow = false;
};
// One chip per page in order; the first in lime, the others on the card colour.
QList<Chip> chips(const QList<FunnelConfig::Page>& pages);
}
