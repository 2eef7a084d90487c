#pragma once
#include <QWidget>

class DepthField;
class FBSection;
class FunnelDraft;
class FunnelStepProofModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// Step 4 "Überzeugung": the proof questions (not for a biolink) and the agent's follow-up
// questions, fetched on request and answered in one block.
class FunnelStepProof : public QWidget {
    Q_OBJECT
public:
    explicit FunnelStepProof(FunnelDraft& draft, QWidget* parent = nullptr);

    FunnelStepProofModel& model() const { return *m; }
    FBSection* proofSection() const { return proof; }
    QPushButton* askButton() const { return askAgent; }
    QLabel* noteLabel() const { return note; }
    // Null while the draft has no "nachfragen" entry.
    DepthField* followUps() const { return answers; }

private:
    void refresh();

    FunnelDraft& draft;
    FunnelStepProofModel* m;
    FBSection* proof;
    QPushButton* askAgent;
    QProgressBar* busy;
    QLabel* note;
    QVBoxLayout* followUpColumn;
    DepthField* answers = nullptr;
};
