#pragma once
#include "records/Project.h"

#include <QWidget>

class BrandPrimaryButton;
class FramedEditor;
class QPushButton;

// The sheet "Von <agent> planen lassen": the user's intention, typed or dictated, goes to the
// project's agent, which splits it into tasks and files them itself. The text lives with the
// page, so "Abbrechen" keeps it; "Planen" starts the planning run and empties it.
class PlanSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 540;

    PlanSheet(const Project& project, const QString& text, QWidget* parent = nullptr);
    // Opens the sheet in a window-modal dialog over `parent`'s window.
    static PlanSheet* open(const Project& project, const QString& text, QWidget* parent);

    QString text() const;
    void setText(const QString& text);
    BrandPrimaryButton* planButton() const { return planAction; }
    QPushButton* cancelButton() const { return cancel; }

    // Starts the planning run, then empties the text and closes.
    void plan();

signals:
    void textEdited(const QString& text);
    void closeRequested();

private:
    Project project;
    FramedEditor* editor;
    QPushButton* cancel;
    BrandPrimaryButton* planAction;
};
