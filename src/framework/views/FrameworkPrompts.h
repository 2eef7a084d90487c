#pragma once
#include "framework/FrameworkPromptsModel.h"

#include <QWidget>

class FrameworkListSplit;
class QComboBox;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// The framework page's prompt templates: the list on the left; on the right the chosen
// template with its project, its placeholders, the finished prompt and the buttons that
// copy it or start the project's agent with it.
class FrameworkPrompts : public QWidget {
    Q_OBJECT
public:
    explicit FrameworkPrompts(QWidget* parent = nullptr);

    FrameworkPromptsModel& model() { return state; }
    QListView* list() const;
    // The inputs of the open placeholders by name: a FolderField or a QPlainTextEdit.
    QWidget* input(const QString& placeholder) const;
    QLabel* fieldsHeading() const { return heading; }
    QComboBox* projectPicker() const { return picker; }
    QPushButton* startButton() const { return start; }
    QPushButton* copyButton() const { return copy; }
    QLabel* infoLabel() const { return info; }
    QPlainTextEdit* finished() const { return preview; }
    QLabel* hint() const;
    bool showsHint() const;
    void select(int row);

private:
    void fillList();
    void showPrompt();
    QWidget* placeholderInput(const QString& name);
    void refresh();

    FrameworkPromptsModel state;
    QList<FrameworkPrompt> listed;
    QScrollArea* detail;
    FrameworkListSplit* split;
    QMap<QString, QWidget*> inputs;
    QLabel* heading = nullptr;
    QComboBox* picker = nullptr;
    QPushButton* start = nullptr;
    QPushButton* copy = nullptr;
    QLabel* info = nullptr;
    QPlainTextEdit* preview = nullptr;
};
