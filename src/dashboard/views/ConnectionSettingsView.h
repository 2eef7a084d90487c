#pragma once
#include <QWidget>

class CodexJobRunner;
class Karvex;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The settings page's three connection sections: Nubrik's hooks in Claude Code and in Codex
// (set up again or removed here) and the path of the review tool karvex. Whether the hooks are
// in place is read when the page is made and again only after an action of that section.
class ConnectionSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionSettingsView(Karvex& karvex, QWidget* parent = nullptr);

    QLabel* claudeState() const { return claudeValue; }
    QPushButton* claudeSetUpButton() const { return claudeSetUp; }
    QPushButton* claudeRemoveButton() const { return claudeRemove; }
    QLabel* claudeMessage() const { return claudeLine; }
    QLabel* codexState() const { return codexValue; }
    QPushButton* codexSetUpButton() const { return codexSetUp; }
    QPushButton* codexRemoveButton() const { return codexRemove; }
    QLabel* codexMessage() const { return codexLine; }
    CodexJobRunner* codexRunner() const { return runner; }
    QLineEdit* karvexField() const { return karvexPath; }
    QLabel* karvexState() const { return karvexValue; }

private:
    QWidget* claudeSection();
    QWidget* codexSection();
    QWidget* karvexSection();
    void showClaude();
    void showCodex();
    void claudeAction(QString (*action)());

    Karvex& karvex;
    CodexJobRunner* runner;
    bool claudeInstalled;
    QLabel* claudeValue = nullptr;
    QPushButton* claudeSetUp = nullptr;
    QPushButton* claudeRemove = nullptr;
    QLabel* claudeLine = nullptr;
    QLabel* claudeCaption = nullptr;
    QLabel* codexValue = nullptr;
    QLabel* codexCaption = nullptr;
    QPushButton* codexSetUp = nullptr;
    QPushButton* codexRemove = nullptr;
    QProgressBar* codexSpinner = nullptr;
    QLabel* codexLine = nullptr;
    QLineEdit* karvexPath = nullptr;
    QLabel* karvexValue = nullptr;
};
