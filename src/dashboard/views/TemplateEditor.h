/*
 * Declares the template sheet with the copy it edits, the store it writes to and accessors that
 * hand out its widgets.
 */
#pragma once
#include "dashboard/PromptTemplate.h"

#include <QWidget>

class PromptEditor;
class QLabel;
class QLineEdit;
class QPushButton;
class TemplateStore;

// The sheet that edits a copy of one template and writes it back only on "Sichern".
class TemplateEditor : public QWidget {
    Q_OBJECT
public:
    TemplateEditor(const PromptTemplate& item, TemplateStore& templates, QWidget* parent = nullptr);

    const PromptTemplate& copy() const { return working; }
    QLineEdit* nameField() const { return name; }
    PromptEditor* promptEditor() const { return prompt; }
    QPushButton* saveButton() const { return save; }
    QPushButton* deleteButton() const { return remove; }
    QLabel* titleLabel() const { return title; }

private:
    // Has to run after a change to `working` that the title or the buttons depend on.
    void refresh();

    PromptTemplate working;
    // Held by reference and used by the button handlers, so the store must outlive the sheet.
    TemplateStore& templates;
    QLabel* title;
    QLineEdit* name;
    QLineEdit* icon;
    PromptEditor* prompt;
    QPushButton* remove;
    QPushButton* save;
};
