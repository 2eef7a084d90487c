#pragma once
#include "sessions/NewProjectModel.h"

#include <QWidget>

class BriefFields;
class BrandPrimaryButton;
class QBoxLayout;
class FolderField;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class OneLineLabel;

// The sheet "Projekt anlegen": a new folder or one taken over, name, kind, Steckbrief, agent
// and start mode. Its rules are NewProjectModel's.
class NewProjectSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;

    explicit NewProjectSheet(QWidget* parent = nullptr);
    // Opens the sheet in a window-modal dialog over `parent`'s window.
    static NewProjectSheet* open(QWidget* parent);

    const NewProjectModel& model() const { return rules; }
    void create();

    QSize sizeHint() const override;

signals:
    void closeRequested();

private:
    void addFolderRows(QBoxLayout* column);
    void refresh();

    NewProjectModel rules;
    QLineEdit* name = nullptr;
    FolderField* existing = nullptr;
    FolderField* parentFolder = nullptr;
    OneLineLabel* folderLine = nullptr;
    QLabel* problem = nullptr;
    BriefFields* brief = nullptr;
    QCheckBox* gitInit = nullptr;
    QLabel* gitNote = nullptr;
    QCheckBox* kickoff = nullptr;
    QLabel* error = nullptr;
    BrandPrimaryButton* createButton = nullptr;
    QLabel* heading = nullptr;
    QScrollArea* body = nullptr;
    QBoxLayout* buttons = nullptr;
    int askedHeight = 0;
};
