/*
 * Stacks a mock-up card, the page chain and a warning line, and brings all three up to date in
 * setConfig(). The constructor builds them empty and ends with that same call. PreviewModel
 * decides from the config what is visible; the view compares only the page list with its last
 * state, in shownFlow.
 */
#include "FunnelPreview.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "funnel/wizard/PreviewModel.h"
#include "funnel/wizard/views/FlowChain.h"
#include "funnel/wizard/views/PreviewCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kSymbol = 12;

QLabel* caption(const QString& text, QWidget* parent)
{
    QFont font = Brand::mono(9.5, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
    return BrandText::label(text, font, Brand::subtle, parent);
}
}

// `issues` takes issueRow as its parent, so issueRow has to stay declared before it in the class:
// members are initialised in that order.
FunnelPreview::FunnelPreview(const FunnelConfig& config, QWidget* parent)
    : QWidget(parent), live(caption(QStringLiteral("LIVE-VORSCHAU"), this)), mock(new PreviewCard(this)),
      pages(new FlowChain({}, this)), issueRow(new QWidget(this)),
      issues(BrandText::label(QString(), Brand::font(11), Brand::amber, issueRow))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(live);
    column->addWidget(mock);
    QLabel* flowCaption = caption(QStringLiteral("ABLAUF"), this);
    flowCaption->setContentsMargins(0, 6, 0, 0);
    column->addWidget(flowCaption);
    column->addWidget(pages);

    auto* row = new QHBoxLayout(issueRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    auto* symbol = new QLabel(issueRow);
    symbol->setPixmap(Symbols::icon(u"exclamationmark.triangle"_symbol, kSymbol, Brand::amber).pixmap(kSymbol, kSymbol));
    row->addWidget(symbol);
    row->addWidget(issues, 1);
    column->addWidget(issueRow);
    column->addStretch();
    setConfig(config);
}

void FunnelPreview::setConfig(const FunnelConfig& config)
{
    const bool card = PreviewModel::showsCard(config);
    live->setVisible(card);
    mock->setVisible(card);
    // A hidden card is not updated. It misses nothing, because the call that shows it again also
    // passes the current config.
    if (card)
        mock->setConfig(config);
    const QList<FunnelConfig::Page> flow = PreviewModel::flow(config);
    // The chain makes a widget per chip; a keystroke elsewhere leaves it alone.
    if (flow != shownFlow) {
        // shownFlow starts without a value and so differs from every list, even an empty one: the
        // first call always sets the chain.
        pages->setPages(flow);
        shownFlow = flow;
    }
    const auto label = PreviewModel::issueLabel(PreviewModel::issues(config).size());
    // The label sits inside issueRow, so hiding the row takes the warning symbol away too.
    issueRow->setVisible(label.has_value());
    issues->setText(label.value_or(QString()));
}
