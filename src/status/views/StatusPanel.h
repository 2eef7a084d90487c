#pragma once
#include "status/StatusPanelModel.h"
#include "notch/views/ApprovalColumn.h"

#include <QList>
#include <QStringList>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

class AgentLimitChip;
class BrandPrimaryButton;
class OneLineLabel;
class PanelButton;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class Store;

// The status panel a left click on the tray icon opens, 340 px wide: header shortcuts, what
// waits, up to two permission requests answered in place, up to three running runs, the NB VOICE
// tile, the quick idea, the three most recently active projects and the limit chips. It shows
// its StatusPanelModel and follows the stores; a new panel is made for every opening.
class StatusPanel : public QWidget {
    Q_OBJECT
public:
    explicit StatusPanel(Store& store, QWidget* parent = nullptr);

    StatusPanelModel& model() { return rules; }
    QLineEdit* ideaField() const { return idea; }
    // Brings everything up to date at once (the panel does so by itself on the next turn).
    void refresh();

signals:
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct RunTimer {
        QLabel* label;
        QDateTime started;
    };

    QLayout* header();
    QWidget* waitingCard();
    QWidget* voiceTile();
    QLayout* quickIdea();
    QToolButton* iconButton(const char* name, const QString& symbol, const QString& help, qreal size = 15);
    void refreshWaiting();
    void refreshApprovals();
    void refreshRuns();
    void refreshVoice();
    void refreshIdea();
    void refreshRecent();
    void refreshChips();
    void tickTimers();

    StatusPanelModel rules;
    QTimer soon;
    PanelButton* waiting = nullptr;
    QLabel* waitingSymbol = nullptr;
    QLabel* waitingTitle = nullptr;
    OneLineLabel* waitingSubtitle = nullptr;
    QLabel* chevron = nullptr;
    QWidget* approvalsBox;
    ApprovalColumn approvalCards;
    QWidget* runsBox = nullptr;
    QVBoxLayout* runList = nullptr;
    QStringList shownRuns;
    QList<RunTimer> timers;
    QLabel* voiceSymbol = nullptr;
    OneLineLabel* voiceLabel = nullptr;
    QPushButton* voiceStart = nullptr;
    BrandPrimaryButton* voiceFinish = nullptr;
    QToolButton* voicePaste = nullptr;
    QToolButton* voiceWindow = nullptr;
    QPushButton* voiceDictate = nullptr;
    QLineEdit* idea = nullptr;
    QToolButton* ideaMic = nullptr;
    QComboBox* projects = nullptr;
    QLabel* noProject = nullptr;
    QList<QPair<QUuid, QString>> shownProjects;
    QWidget* savedMark = nullptr;
    QPushButton* saveButton = nullptr;
    QHBoxLayout* recentRow = nullptr;
    QList<QPair<QUuid, QString>> shownRecent;
    AgentLimitChip* claudeChip = nullptr;
    AgentLimitChip* codexChip = nullptr;
};
