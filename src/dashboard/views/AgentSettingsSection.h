#pragma once
#include "records/Agent.h"
#include "ui/views/SettingsSection.h"

#include <QSet>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class OneLineLabel;

// The settings section "KI-Agenten": the standard agent, one status row per
// agent with the button for its first missing step, the notch's limits and the switch hints
// with a toggle per rule. Controls write their settings at once; the rows follow the tool
// check, which is run again each time the section comes on screen.
class AgentSettingsSection : public SettingsSection {
    Q_OBJECT
public:
    explicit AgentSettingsSection(QWidget* parent = nullptr);

    QComboBox* defaultAgentPicker() const { return agentPicker; }
    QComboBox* limitsPicker() const { return limitsBox; }
    QCheckBox* suggestToggle() const { return suggestBox; }
    // The hint toggle of a rule id; null for an unknown id.
    QCheckBox* hintToggle(const QString& id) const;
    // The step button of an agent's row; hidden when nothing is missing.
    QPushButton* stepButton(Agent agent) const;
    // The row's status texts, e.g. "installiert", with whether each is ticked.
    QList<QPair<QString, bool>> statuses(Agent agent) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct AgentRowWidgets {
        QList<QLabel*> statusIcons;
        QList<QLabel*> statusLabels;
        OneLineLabel* version = nullptr;
        QPushButton* step = nullptr;
    };

    QWidget* agentRow(Agent agent);
    QWidget* hintsBlock();
    void refreshRows();
    void refreshSettings();
    static void showStatus(QLabel* icon, QLabel* label, const QString& text, bool on);

    QComboBox* agentPicker;
    QComboBox* limitsBox;
    QCheckBox* suggestBox;
    QWidget* hints = nullptr;
    QList<QPair<QString, QCheckBox*>> hintBoxes;
    QSet<QString> disabled;
    AgentRowWidgets agentRows[2];
};
