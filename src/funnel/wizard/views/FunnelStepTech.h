#pragma once
#include <QWidget>

class FBChoice;
class FunnelDraft;
class QCheckBox;
class QComboBox;
class QLabel;
class SegmentedControl;

// The technique panel of the summary step: the agent that builds, the framework or the basic
// rules, hosting and the Lovable switch. Follows the draft and the installed framework.
class FunnelStepTech : public QWidget {
    Q_OBJECT
public:
    explicit FunnelStepTech(FunnelDraft& draft, QWidget* parent = nullptr);

    SegmentedControl* agentPicker() const { return agent; }
    FBChoice* frameworkCard() const { return framework; }
    QLabel* frameworkText() const { return frameworkNote; }
    FBChoice* basicCard() const { return basic; }
    QComboBox* hostingPicker() const { return hosting; }
    QCheckBox* lovableBox() const { return lovable; }

private:
    QWidget* agentSection();
    QWidget* rulesSection();
    QWidget* publishSection();
    void refresh();

    FunnelDraft& draft;
    SegmentedControl* agent = nullptr;
    FBChoice* framework = nullptr;
    QLabel* frameworkNote = nullptr;
    FBChoice* basic = nullptr;
    QComboBox* hosting = nullptr;
    QCheckBox* lovable = nullptr;
};
