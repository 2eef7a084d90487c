#pragma once
#include "records/Project.h"

#include <QList>
#include <QWidget>

class FBChoice;
class FolderField;
class FunnelDraft;
class MicButton;
class PanelButton;
class PremiumStore;
class QComboBox;
class QLabel;
class QLineEdit;

// Step 1 "Start": the guide line, the quick start, where the funnel comes from (new, a
// catalogue template, a funnel scan, an existing website) and the project's name, folder and
// domain. Follows the draft, the template catalogue and the project list.
class FunnelStepStart : public QWidget {
    Q_OBJECT
public:
    explicit FunnelStepStart(FunnelDraft& draft, QWidget* parent = nullptr);
    // Over another template catalogue than the app's.
    FunnelStepStart(FunnelDraft& draft, PremiumStore& catalogue, QWidget* parent = nullptr);

    PanelButton* guideButton() const { return guide; }
    // "Neu", "Aus Projektvorlage", "Aus Funnel-Hack", "Bestehende Webseite".
    const QList<FBChoice*>& sourceCards() const { return sourceChoices; }
    // The row of the picker "Vorlage", shown for the template source.
    QWidget* templateRow() const { return templateBox; }
    QComboBox* templatePicker() const { return templates; }
    // The row of the picker "Funnel-Hack", shown for the scan source while a project qualifies.
    QWidget* scanRow() const { return scanBox; }
    QComboBox* scanPicker() const { return scans; }
    QLabel* scanHint() const { return noScans; }
    QLineEdit* websiteField() const { return website; }
    QLineEdit* nameField() const { return name; }
    MicButton* nameMic() const { return mic; }
    FolderField* folderField() const { return folder; }
    QLineEdit* domainField() const { return domain; }

private:
    QWidget* guideLine();
    QWidget* sourceGrid();
    QWidget* sourceControls();
    QWidget* projectFields();
    void fillTemplates();
    // Looks for scan projects again when the project list is not the one seen last.
    void findScans();
    void refresh();

    FunnelDraft& draft;
    PremiumStore& catalogue;
    PanelButton* guide = nullptr;
    QList<FBChoice*> sourceChoices;
    QWidget* templateBox = nullptr;
    QComboBox* templates = nullptr;
    QWidget* scanBox = nullptr;
    QComboBox* scans = nullptr;
    QLabel* noScans = nullptr;
    QLineEdit* website = nullptr;
    QLineEdit* name = nullptr;
    MicButton* mic = nullptr;
    FolderField* folder = nullptr;
    QLineEdit* domain = nullptr;
    QList<Project> seenProjects;
    QList<Project> candidates;
    bool scansLooked = false;
};
