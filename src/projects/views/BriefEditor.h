#pragma once
#include "projects/BriefEditorModel.h"

#include <QWidget>

class BriefFields;
class BrandPrimaryButton;

// The sheet "Steckbrief: <name>": the kind and the four brief texts of a project, saved into
// the project and its CLAUDE.md. Its rules are BriefEditorModel's.
class BriefEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;

    explicit BriefEditor(const Project& project, QWidget* parent = nullptr);
    static BriefEditor* open(const Project& project, QWidget* parent);

    const BriefEditorModel& model() const { return rules; }
    void save();

signals:
    void closeRequested();

private:
    void refresh();

    BriefEditorModel rules;
    BriefFields* brief = nullptr;
    BrandPrimaryButton* saveButton = nullptr;
};
