#pragma once
#include "framework/NeuesPremiumProjektModel.h"

#include <QWidget>
#include <functional>

class FolderField;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The sheet "Projekt aus Vorlage": asks the project name, offer, audience, brand and parent
// folder, then creates the project from the template (NeuesPremiumProjektModel). Closes itself
// after a creation and calls `onDone`; after a failure it stays open and shows why.
class NeuesPremiumProjekt : public QWidget {
    Q_OBJECT
public:
    NeuesPremiumProjekt(PremiumStore::Vorlage vorlage, std::function<void()> onDone, QWidget* parent = nullptr);

    NeuesPremiumProjektModel& model() { return m; }
    QLineEdit* nameField() const { return nameEdit; }
    QPushButton* createButton() const { return create; }
    QLabel* errorLabel() const { return errorText; }

private:
    QWidget* editor(const QString& label, QString NeuesPremiumProjektModel::*field, int height);
    void sync();
    void run();
    bool askReplace(const QString& question);

    NeuesPremiumProjektModel m;
    std::function<void()> onDone;
    QLineEdit* nameEdit;
    FolderField* folder;
    QLabel* preview;
    QCheckBox* git;
    QCheckBox* start;
    QLabel* errorText;
    QPushButton* create;
};
