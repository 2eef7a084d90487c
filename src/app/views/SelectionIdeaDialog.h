#pragma once
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

// "Als Idee merken": files text selected in any program as a quick idea in the project picked
// here. Shows the start of the text, offers the active projects (the first preselected) and
// files the whole text on "Merken"; "Abbrechen" files nothing.
class SelectionIdeaDialog : public QDialog {
    Q_OBJECT
public:
    explicit SelectionIdeaDialog(const QString& text, QWidget* parent = nullptr);

    // Shows a new dialog in front without waiting for it, deleted when closed; false without a
    // display.
    static bool ask(const QString& text);

    QComboBox* projectBox() const { return projects; }
    QLabel* previewLabel() const { return preview; }
    QPushButton* rememberButton() const { return remember; }

    void accept() override;

    static constexpr QSize kProjectBoxSize{260, 26};

private:
    QString text;
    QLabel* preview;
    QComboBox* projects;
    QPushButton* remember = nullptr;
};
