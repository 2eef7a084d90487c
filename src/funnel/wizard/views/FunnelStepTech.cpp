/*
 * Builds the technique panel once and then keeps its controls in step with the draft. Each
 * control's handler only writes its choice to the draft through the model functions; what the
 * controls show is set in one place, refresh(), which reads the draft's technique settings and the
 * installed framework version. Both the draft and the framework store trigger that pass through
 * their changed signals.
 */
#include "FunnelStepTech.h"
#include "ui/views/BareLayout.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "ui/views/SegmentedControl.h"
#include "projects/FrameworkStore.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/FunnelStepTechModel.h"
#include "funnel/wizard/views/FBChoice.h"
#include "ui/views/FBSection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Model = FunnelStepTechModel;

namespace {
constexpr int kAgentWidth = 320;
constexpr int kHostingWidth = 240;

using BareLayout::column;

// A rule card: its title over a wrapping description.
FBChoice* ruleCard(const QString& title, QLabel* description)
{
    description->setWordWrap(true);
    auto* content = column(4, {BrandText::label(title, Brand::font(13, QFont::Bold), Brand::text), description});
    auto* card = new FBChoice(content);
    // Clearing the alignment lets the content fill the card, so the word-wrapped description
    // breaks at the card's width instead of its own preferred width.
    card->layout()->setAlignment(content, Qt::Alignment());
    return card;
}
}

FunnelStepTech::FunnelStepTech(FunnelDraft& draft, QWidget* parent) : QWidget(parent), draft(draft)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(22);
    layout->addWidget(new FBSection(QStringLiteral("KI-Agent"),
                                    QStringLiteral("Wer baut die Seiten? Vorausgewählt aus deinen Einstellungen."),
                                    agentSection()));
    layout->addWidget(new FBSection(QStringLiteral("Regeln"), QString(), rulesSection()));
    layout->addWidget(new FBSection(QStringLiteral("Veröffentlichen (später)"), QString(), publishSection()));
    layout->addStretch();
    // Connected after the sections are built: refresh() dereferences every control they create, so
    // it must not run before them. The direct call at the end fills in the first state.
    connect(&draft, &FunnelDraft::changed, this, &FunnelStepTech::refresh);
    connect(&FrameworkStore::shared(), &FrameworkStore::changed, this, &FunnelStepTech::refresh);
    refresh();
}

QWidget* FunnelStepTech::agentSection()
{
    agent = new SegmentedControl(Model::agents());
    agent->setMaximumWidth(kAgentWidth);
    connect(agent, &SegmentedControl::picked, this, [this](const QString& value) { Model::setAgent(draft, value); });
    return agent;
}

QWidget* FunnelStepTech::rulesSection()
{
    frameworkNote = BrandText::label(QString(), Brand::font(11.5), Brand::muted);
    framework = ruleCard(Model::frameworkTitle(), frameworkNote);
    // A click on either card stores true or false and does not mark the card itself; refresh()
    // sets both cards from the one stored flag, so exactly one is selected.
    connect(framework, &FBChoice::clicked, this, [this] { Model::setFramework(draft, true); });
    basic = ruleCard(Model::basicTitle(), BrandText::label(Model::basicText(), Brand::font(11.5), Brand::muted));
    connect(basic, &FBChoice::clicked, this, [this] { Model::setFramework(draft, false); });
    return column(10, {framework, basic});
}

QWidget* FunnelStepTech::publishSection()
{
    hosting = new QComboBox;
    hosting->setFont(Brand::font(12.5));
    for (const auto& [label, value] : Model::hostings())
        hosting->addItem(label, value);
    // The activated signal fires for a user's pick but not for setCurrentIndex(), so refresh() can
    // move the row without writing to the draft.
    connect(hosting, &QComboBox::activated, this,
            [this](int row) { Model::setHosting(draft, hosting->itemData(row).toString()); });
    auto* hostingRow = new QWidget;
    auto* row = new QHBoxLayout(hostingRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(BrandText::label(QStringLiteral("Hosting"), Brand::font(12.5), Brand::text));
    row->addWidget(hosting, 1);
    hostingRow->setFixedWidth(kHostingWidth);

    lovable = new QCheckBox(Model::lovableText());
    lovable->setFont(Brand::font(12.5));
    // Uses clicked rather than toggled for the same reason: setChecked() in refresh() emits only
    // toggled.
    connect(lovable, &QCheckBox::clicked, this, [this](bool on) { Model::setLovable(draft, on); });
    return column(10, {hostingRow, lovable});
}

void FunnelStepTech::refresh()
{
    const FunnelConfig::Tech& tech = draft.config().tech;
    agent->setValue(tech.agent);
    const std::optional<QString> version = FrameworkStore::shared().installedVersion();
    // A stored choice of the framework stays shown, even while it is missing.
    framework->setEnabled(Model::frameworkEnabled(version));
    framework->setSelected(tech.framework);
    frameworkNote->setText(Model::frameworkText(version));
    basic->setSelected(!tech.framework);
    // The row comes from the same list that filled the combo box, so its number fits the items.
    hosting->setCurrentIndex(Model::row(Model::hostings(), tech.hosting));
    lovable->setChecked(tech.lovable);
}
