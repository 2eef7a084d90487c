#pragma once
#include "framework/FrameworkOverviewModel.h"

#include <QScrollArea>

class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The framework page's overview: install or update, the skills card, preparing a project,
// the counts and removal. Redrawn from the stores on every change they announce.
class FrameworkOverview : public QScrollArea {
    Q_OBJECT
public:
    explicit FrameworkOverview(QWidget* parent = nullptr);

    const FrameworkOverviewModel& model() const { return state; }
    // The controls of the last drawing, for tests; null when not shown.
    QPushButton* cardButton(int card) const;
    QComboBox* projectPicker() const { return picker; }
    QPushButton* removeButton() const { return remove; }
    QLabel* infoLabel() const { return info; }
    // Titles of the cards shown, in order.
    QStringList cardTitles() const;

private:
    void scheduleRebuild();
    void rebuild();
    QWidget* card(int n, const FrameworkOverviewModel::Card& card, QBoxLayout*& controls);
    QPushButton* button(const FrameworkOverviewModel::Card& card);
    void addFrameworkCard(const FrameworkOverviewModel::Facts& facts);
    void addSkillsCard(const FrameworkOverviewModel::Facts& facts);
    void addProjectCard();
    void readPrepared();
    void relabelPicker();
    void addStats();

    FrameworkOverviewModel state;
    QVBoxLayout* column = nullptr;
    QList<QPushButton*> buttons{nullptr, nullptr, nullptr};
    QStringList titles;
    QComboBox* picker = nullptr;
    QPushButton* remove = nullptr;
    QLabel* info = nullptr;
    bool pending = false;
};
