/*
 * Reads and edits the funnel's kind and its list of pages. The checkbox functions address a page
 * by position and the text functions by id, and both look the target up in the current document
 * before touching it. A write then changes a copy of the document and hands it to the draft as a
 * whole.
 */
#include "FunnelStepTypeModel.h"
#include "ui/Symbols.h"
#include "funnel/model/FunnelDraft.h"

namespace {
using Page = FunnelConfig::Page;

// With the ids a, b, b a search for b gives 1, so the third page cannot be reached by id.
qsizetype firstWithId(const QList<Page>& pages, const QString& id)
{
    for (qsizetype i = 0; i < pages.size(); ++i)
        if (pages[i].id == id)
            return i;
    return -1;
}

// Guards the indexing of the page list, which does not tolerate a position outside it. With three
// pages, rows 0 to 2 pass.
bool inside(const FunnelConfig& config, int row)
{
    return row >= 0 && row < config.funnel.pages.size();
}
}

QString FunnelStepTypeModel::symbol(FunnelType type)
{
    // There is no default label, so a compiler can warn when a new kind lacks a symbol. The empty
    // return after the switch covers values no case names.
    switch (type) {
    case FunnelType::freebie:
        return u"gift"_symbol;
    case FunnelType::webinar:
        return u"video"_symbol;
    case FunnelType::sales:
        return u"cart"_symbol;
    case FunnelType::application:
        return u"person.crop.rectangle.badge.plus"_symbol;
    case FunnelType::quiz:
        return u"questionmark.bubble"_symbol;
    case FunnelType::website:
        return u"globe"_symbol;
    case FunnelType::biolink:
        return u"link"_symbol;
    }
    return {};
}

bool FunnelStepTypeModel::isChosen(const FunnelConfig& config, FunnelType type)
{
    return config.funnel.type == rawValue(type);
}

bool FunnelStepTypeModel::isEnabled(const FunnelConfig& config, int row)
{
    return inside(config, row) && config.funnel.pages[row].enabled;
}

bool FunnelStepTypeModel::canSwitch(int row)
{
    return row > 0;
}

void FunnelStepTypeModel::setEnabled(FunnelDraft& draft, int row, bool enabled)
{
    if (!canSwitch(row) || !inside(draft.config(), row))
        return;
    FunnelConfig next = draft.config();
    next.funnel.pages[row].enabled = enabled;
    draft.setConfig(next);
}

bool FunnelStepTypeModel::showsFields(const Page& page)
{
    return page.enabled && !page.placeholder;
}

double FunnelStepTypeModel::opacity(const Page& page)
{
    return page.enabled ? 1.0 : 0.55;
}

QString FunnelStepTypeModel::pageText(const FunnelConfig& config, const QString& id, PageText field)
{
    const qsizetype at = firstWithId(config.funnel.pages, id);
    // An empty result can mean a missing page or a page whose text is empty; the caller cannot
    // tell them apart.
    return at < 0 ? QString() : config.funnel.pages[at].*field;
}

void FunnelStepTypeModel::setPageText(FunnelDraft& draft, const QString& id, PageText field, const QString& text)
{
    const qsizetype at = firstWithId(draft.config().funnel.pages, id);
    // Leaving before setConfig means a dropped write does not replace the document either.
    if (at < 0)
        return;
    FunnelConfig next = draft.config();
    next.funnel.pages[at].*field = text;
    draft.setConfig(next);
}
