/*
 * Builds a settings page from the values AgentSettingsModel supplies and writes each choice back
 * through it. The constructor creates the widgets once; afterwards refreshRows and refreshSettings
 * only change their texts, ticks and visibility. Tool check changes lead to refreshRows and
 * Defaults changes to refreshSettings, while user input reaches the model through the handlers
 * connected in the constructor, agentRow and hintsBlock. Both refresh methods use widgets that
 * agentRow and hintsBlock create, so they must not run before those two. The set of switched-off
 * hints is kept here, read at construction and replaced whenever a hint toggle is clicked.
 */
#include "AgentSettingsSection.h"

#include "agents/AgentCheck.h"
#include "dashboard/AgentSettingsModel.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/OneLineLabel.h"
#include "ui/views/WrappedLabel.h"
#include "core/Defaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Model = AgentSettingsModel::Option;

QComboBox* picker(const QList<Model>& options, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // The value travels as item data beside the visible title, so the handlers can store
    // itemData(index) and a reworded title leaves saved settings valid.
    for (const Model& option : options)
        box->addItem(option.title, option.value);
    return box;
}

// Index into agentRows, which has two slots: claude gets 0 and everything else 1, so a further
// agent needs both a larger array and a new case here.
int rowIndex(Agent agent)
{
    return agent == Agent::claude ? 0 : 1;
}
}

AgentSettingsSection::AgentSettingsSection(QWidget* parent)
    : SettingsSection(AgentSettingsModel::kTitle, parent)
    , agentPicker(picker(AgentSettingsModel::defaultAgentOptions(), this))
    , limitsBox(picker(AgentSettingsModel::limitsOptions(), this))
    , suggestBox(new QCheckBox(QStringLiteral("Passende KI vorschlagen"), this))
    , disabled(AgentSettingsModel::disabledHints())
{
    QVBoxLayout* column = rows();
    addLabelled(QStringLiteral("Standard für neue Projekte"), agentPicker);
    column->addWidget(caption(AgentSettingsModel::explanation(), this));
    column->addWidget(agentRow(Agent::claude));
    column->addWidget(agentRow(Agent::codex));
    addLabelled(QStringLiteral("Limits in der Notch"), limitsBox);
    column->addWidget(suggestBox);
    column->addWidget(hintsBlock());

    // QComboBox::activated and QCheckBox::clicked fire on user action, not on setCurrentIndex or
    // setChecked. That lets refreshSettings set the controls without writing the same values back
    // and starting a loop.
    connect(agentPicker, &QComboBox::activated, this,
            [this](int index) { AgentSettingsModel::setDefaultAgent(agentPicker->itemData(index).toString()); });
    connect(limitsBox, &QComboBox::activated, this,
            [this](int index) { AgentSettingsModel::setLimitsShow(limitsBox->itemData(index).toString()); });
    connect(suggestBox, &QCheckBox::clicked, this, [](bool on) { AgentSettingsModel::setSuggest(on); });
    connect(&AgentCheck::shared(), &AgentCheck::changed, this, &AgentSettingsSection::refreshRows);
    connect(&Defaults::shared(), &Defaults::changed, this, &AgentSettingsSection::refreshSettings);
    // The first fill has to come after all rows and the hints block exist, since it reaches
    // through agentRows and hints.
    refreshRows();
    refreshSettings();
}

QWidget* AgentSettingsSection::agentRow(Agent agent)
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(BrandText::label(label(agent), Brand::font(13, QFont::DemiBold), Brand::text, row));
    texts->addWidget(BrandText::label(AgentSettingsModel::requirement(agent), Brand::font(11.5), Brand::secondary, row));
    auto* statusLine = new QHBoxLayout;
    statusLine->setSpacing(10);
    // A reference into the member array, so what is appended here is what refreshRows, statuses
    // and stepButton find later. Each agent's row may be built only once, or its lists would grow
    // past three entries.
    AgentRowWidgets& widgets = agentRows[rowIndex(agent)];
    for (int i = 0; i < 3; ++i) {
        auto* icon = new QLabel(row);
        auto* status = new QLabel(row);
        status->setFont(Brand::font(11.5));
        widgets.statusIcons.append(icon);
        widgets.statusLabels.append(status);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(3);
        pair->addWidget(icon);
        pair->addWidget(status);
        statusLine->addLayout(pair);
    }
    widgets.version = BrandText::oneLineLabel(QString(), Brand::mono(11), Brand::secondary, row);
    statusLine->addWidget(widgets.version);
    // The items keep together at the left, with or without a version.
    statusLine->addStretch(1);
    texts->addLayout(statusLine);
    line->addLayout(texts, 1);
    widgets.step = new QPushButton(row);
    // The step is worked out afresh from the model at the click, not taken from the button's text,
    // so a state that changed since the last refresh leads to the step that fits now.
    connect(widgets.step, &QPushButton::clicked, this,
            [agent] { AgentSettingsModel::takeStep(agent, AgentSettingsModel::nextStep(AgentSettingsModel::row(agent))); });
    line->addWidget(widgets.step, 0, Qt::AlignTop);
    return row;
}

QWidget* AgentSettingsSection::hintsBlock()
{
    hints = new QWidget(this);
    auto* column = new QVBoxLayout(hints);
    column->setContentsMargins(18, 0, 0, 0);
    column->setSpacing(6);
    for (const AgentSettingsModel::HintToggle& toggle : AgentSettingsModel::hintToggles()) {
        auto* box = new QCheckBox(toggle.title, hints);
        column->addWidget(box);
        if (!toggle.subtitle.isEmpty()) {
            QLabel* second = BrandText::wrappedLabel(toggle.subtitle, Brand::font(11), Brand::secondary, hints);
            second->setContentsMargins(24, 0, 0, 0);
            column->addWidget(second);
        }
        hintBoxes.append({toggle.id, box});
        // The id is copied into the handler because toggle is a loop variable that is gone by the
        // time of a click. The new set must be stored before refreshSettings, which derives every
        // hint box from it.
        connect(box, &QCheckBox::clicked, this, [this, id = toggle.id](bool on) {
            disabled = AgentSettingsModel::setHint(id, on);
            refreshSettings();
        });
    }
    column->addWidget(caption(AgentSettingsModel::kHintsNote, hints));
    return hints;
}

QCheckBox* AgentSettingsSection::hintToggle(const QString& id) const
{
    for (const auto& [key, box] : hintBoxes)
        if (key == id)
            return box;
    return nullptr;
}

QPushButton* AgentSettingsSection::stepButton(Agent agent) const
{
    return agentRows[rowIndex(agent)].step;
}

// Reads the labels themselves rather than the model, so it gives what was last painted: the text
// and the "on" property that showStatus left there, in the order installed, logged in, connected.
QList<QPair<QString, bool>> AgentSettingsSection::statuses(Agent agent) const
{
    QList<QPair<QString, bool>> out;
    for (QLabel* status : agentRows[rowIndex(agent)].statusLabels)
        out.append({status->text(), status->property("on").toBool()});
    return out;
}

void AgentSettingsSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Rows are drawn at once from what the model knows now; if the check then finds something new,
    // its changed signal runs refreshRows again.
    AgentCheck::shared().refresh(false);
    refreshRows();
}

void AgentSettingsSection::showStatus(QLabel* icon, QLabel* label, const QString& text, bool on)
{
    const QColor color = on ? Brand::lime : Brand::subtle;
    label->setText(text);
    // Kept as a dynamic property because neither the text nor the icon can be asked later whether
    // the status is ticked; statuses reads it back.
    label->setProperty("on", on);
    BrandText::setColor(label, color);
    icon->setPixmap(Symbols::icon(on ? u"checkmark.circle.fill"_symbol : u"circle"_symbol, 12, color)
                            .pixmap(12, 12));
}

void AgentSettingsSection::refreshRows()
{
    for (const Agent agent : {Agent::claude, Agent::codex}) {
        const AgentSettingsModel::Row row = AgentSettingsModel::row(agent);
        AgentRowWidgets& widgets = agentRows[rowIndex(agent)];
        // Ticks and texts are matched by position with the three label pairs from agentRow. With
        // installed true and the other two false, the row shows one lime check mark followed by
        // two subtle circles.
        const bool ticks[] = {row.installed, row.loggedIn, row.connected};
        const QString texts[] = {QStringLiteral("installiert"), QStringLiteral("angemeldet"), QStringLiteral("verbunden")};
        for (int i = 0; i < 3; ++i)
            showStatus(widgets.statusIcons[i], widgets.statusLabels[i], texts[i], ticks[i]);
        widgets.version->setFullText(row.version.value_or(QString()));
        widgets.version->setToolTip(row.versionOutput);
        // Without a version the label is emptied and hidden, so no gap or stale number stays
        // behind.
        widgets.version->setVisible(row.version.has_value());
        // Uses the same row snapshot as the ticks above, so button and ticks agree; with
        // Step::none the button disappears.
        const AgentSettingsModel::Step step = AgentSettingsModel::nextStep(row);
        widgets.step->setText(AgentSettingsModel::stepTitle(step));
        widgets.step->setVisible(step != AgentSettingsModel::Step::none);
    }
}

void AgentSettingsSection::refreshSettings()
{
    agentPicker->setCurrentIndex(AgentSettingsModel::indexOf(AgentSettingsModel::defaultAgentOptions(),
                                                             AgentSettingsModel::defaultAgent()));
    limitsBox->setCurrentIndex(AgentSettingsModel::indexOf(AgentSettingsModel::limitsOptions(),
                                                           AgentSettingsModel::limitsShow()));
    const bool suggest = AgentSettingsModel::suggest();
    suggestBox->setChecked(suggest);
    // Hiding the block leaves the individual hint settings untouched, so they reappear as they
    // were when suggestions are switched on again.
    hints->setVisible(suggest);
    // The set names the hints that are off, hence the negation: an id missing from it, such as a
    // newly added rule, shows as checked.
    for (const auto& [id, box] : hintBoxes)
        box->setChecked(!disabled.contains(id));
}
