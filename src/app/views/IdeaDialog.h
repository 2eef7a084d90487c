#pragma once
#include <QDialog>
#include <QUuid>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;

// "Idee festhalten": asks for what an intent left out, the idea ("Idee") and its project
// ("Projekt"), and files it like the intent does. Refusals stay in the dialog.
class IdeaDialog : public QDialog {
    Q_OBJECT
public:
    IdeaDialog(const QString& text, const std::optional<QUuid>& project, QWidget* parent = nullptr);

    // Shows a new dialog, closed and deleted when done; false without a display.
    static bool ask(const QString& text, const std::optional<QUuid>& project);

    void accept() override;

private:
    QPlainTextEdit* idea;
    QComboBox* projects;
    QLabel* problem;
};
