#pragma once
#include <QString>
#include <QWidget>
#include <optional>

class AgentSettingsSection;
class ConnectionSettingsView;
class FolderField;
class Karvex;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;
class QVBoxLayout;
class Store;

// The settings page: every setting of the app in one scrolling form, each control writing
// straight through to its setting or store. The agents' section, the run switches, the notch,
// permission requests, the projects folder, dictation, the hook connections and the favourite
// folders. Made anew each time the dashboard shows it. A section another screen asks for
// (DashboardSelection::settingsSection) is scrolled to the top once the page is on screen.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    // The dictation section's header, by which other screens ask for it.
    static inline const QString dictationHeader = QStringLiteral("Diktat");

    explicit SettingsView(Store& store, QWidget* parent = nullptr);
    SettingsView(Store& store, Karvex& karvex, QWidget* parent = nullptr);

    AgentSettingsSection* agentSection() const { return agents; }
    QCheckBox* backgroundToggle() const { return background; }
    QCheckBox* qualityToggle() const { return quality; }
    QComboBox* visibilityPicker() const { return visibility; }
    QComboBox* approvalPicker() const { return onApproval; }
    QSlider* timeoutSlider() const { return timeout; }
    QLabel* timeoutLabel() const { return timeoutText; }
    QCheckBox* soundsToggle() const { return sounds; }
    FolderField* projectFolder() const { return folder; }
    QCheckBox* tickerToggle() const { return ticker; }
    QLineEdit* recognizerField() const { return recognizer; }
    // Why push-to-talk's key works only inside Nubrik, following the key's state at once;
    // hidden while there is nothing to say.
    QLabel* hotkeyStatusLabel() const { return hotkeyStatus; }
    ConnectionSettingsView* connections() const { return connectionsView; }
    // The remove button of each favourite row, in the list's order.
    QList<QWidget*> favoriteRemoveButtons() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* setupSection();
    QWidget* runsSection();
    QWidget* notchSection();
    QWidget* approvalsSection();
    QWidget* projectsSection();
    QWidget* tickerSection();
    QWidget* dictationSection();
    QWidget* favoritesSection();
    void chooseRecognizer();
    void showHotkeyStatus();
    void showSettings();
    void showStore();
    void showFavorites();
    void takeSectionRequest();
    void revealSection();

    Store& store;
    QScrollArea* scroll = nullptr;
    // The header of the section to bring into view once the page is shown.
    std::optional<QString> sectionToReveal;
    AgentSettingsSection* agents = nullptr;
    QCheckBox* background = nullptr;
    QCheckBox* quality = nullptr;
    QComboBox* visibility = nullptr;
    QComboBox* onApproval = nullptr;
    QSlider* timeout = nullptr;
    QLabel* timeoutText = nullptr;
    QCheckBox* sounds = nullptr;
    FolderField* folder = nullptr;
    QCheckBox* ticker = nullptr;
    QLineEdit* recognizer = nullptr;
    QLabel* hotkeyStatus = nullptr;
    ConnectionSettingsView* connectionsView = nullptr;
    QVBoxLayout* favoriteRows = nullptr;
    QStringList shownFavorites;
};
