#pragma once
#include "projects/BriefEditorModel.h"

#include <QWidget>
#include <array>

class FramedEditor;
class QLabel;
class SegmentedControl;

// The four Steckbrief fields with dictation, worded by the project kind, and the warning under
// a goal that is too short. Keeps no state: its texts are read and written by its owner.
class BriefFields : public QWidget {
    Q_OBJECT
public:
    using Field = BriefEditorModel::Field;

    explicit BriefFields(QWidget* parent = nullptr);

    // The kind picker "Art" over all kinds with their labels; `picked` gives the kind's position
    // in allCases<ProjectKind>().
    static SegmentedControl* kindPicker(ProjectKind current);

    QString text(Field field) const;
    void setText(Field field, const QString& text);
    // Relabels the fields at once; their texts stay.
    void setKind(ProjectKind kind);
    // Only the goal (and its warning) shows.
    void setGoalOnly(bool goalOnly);

signals:
    void edited(BriefFields::Field field, const QString& text);

private:
    QWidget* field(Field field);
    void refreshWarning();

    std::array<FramedEditor*, 4> editors{};
    std::array<QLabel*, 4> labels{};
    std::array<QWidget*, 4> rows{};
    QLabel* warning = nullptr;
    ProjectKind kind = ProjectKind::website;
};
