/*
 * Styles each page by its position: of three pages, the first is lime and the first two carry an
 * arrow.
 */
#include "FlowChainModel.h"
#include "ui/Brand.h"

QList<FlowChainModel::Chip> FlowChainModel::chips(const QList<FunnelConfig::Page>& pages)
{
    QList<Chip> out;
    out.reserve(pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const bool first = i == 0;
        out << Chip{pages[i].id, pages[i].title, first ? Brand::onLime : Brand::text, first ? Brand::lime : Brand::card,
                    i + 1 < pages.size()};
    }
    return out;
}
