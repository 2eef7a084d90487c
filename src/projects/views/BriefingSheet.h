/*
 * Declares a widget that shows a questionnaire held in its own BriefingSheetModel. The answer
 * editor, labels, buttons and progress pieces are kept as plain pointers, null until something
 * assigns them. A caller reads the state through model(), moves with showQuestion() or later(),
 * and learns through closeRequested() that the sheet wants to close.
 */
#pragma once
#include "projects/BriefingSheetModel.h"

#include <QList>
#include <QWidget>

class BrandPrimaryButton;
class FramedEditor;
class QAbstractButton;
class QLabel;
class QPushButton;

// The briefing questionnaire, one question at a time, with progress pieces to jump between
// questions and dictation. Its rules are BriefingSheetModel's.
class BriefingSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 580;

    explicit BriefingSheet(const Project& project, QWidget* parent = nullptr);
    static BriefingSheet* open(const Project& project, QWidget* parent);

    const BriefingSheetModel& model() const { return rules; }
    void later();
    void showQuestion(int index);

signals:
    void closeRequested();

private:
    QWidget* progressRow();
    QWidget* buttonRow();
    void finish();
    void refresh();

    // Held by value, so the reference that model() hands out is valid just as long as the sheet
    // exists.
    BriefingSheetModel rules;
    QLabel* position = nullptr;
    QList<QAbstractButton*> pieces;
    QLabel* title = nullptr;
    QLabel* tag = nullptr;
    QLabel* hint = nullptr;
    FramedEditor* answer = nullptr;
    QLabel* openLine = nullptr;
    QLabel* error = nullptr;
    QPushButton* back = nullptr;
    BrandPrimaryButton* next = nullptr;
    BrandPrimaryButton* done = nullptr;
};
