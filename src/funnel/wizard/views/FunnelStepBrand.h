#pragma once
#include "projects/DesignBase.h"
#include "funnel/model/ColorMath.h"
#include "funnel/wizard/FunnelStepBrandModel.h"

#include <QList>
#include <QWidget>

class DesignBasePicker;
class FBChoice;
class FBSection;
class FileField;
class FunnelDraft;
class GroundTile;
class LogoGeneratorPanel;
class MaterialField;
class QAbstractButton;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class SegmentedControl;

// Step 5 "Stil": the design base, an existing brand or a look the agent develops, an optional
// art direction, three taste questions, photos and documents, a palette or own colours with
// their contrast check, light or dark, a font pair, the logo and a portrait.
class FunnelStepBrand : public QWidget {
    Q_OBJECT
public:
    explicit FunnelStepBrand(FunnelDraft& draft, const DesignBases::ToolFinder& find = AgentEnv::find,
                             QWidget* parent = nullptr);

    // "Nein, Look entwickeln" and "Vorhandene Marke".
    const QList<FBChoice*>& brandCards() const { return brandChoices; }
    FBSection* directionSection() const { return directionBox; }
    const QList<FBChoice*>& directionCards() const { return directionChoices; }
    MaterialField* materialField() const { return material; }
    FBSection* colorSection() const { return colorBox; }
    FBSection* fontSection() const { return fontBox; }
    const QList<FBChoice*>& paletteCards() const { return paletteChoices; }
    const QList<FBChoice*>& fontCards() const { return fontChoices; }
    // The labels under the font cards' samples.
    const QList<QLabel*>& fontNames() const { return fontLabels; }
    QLabel* fontNoteLabel() const { return fontNote; }
    SegmentedControl* modePicker() const { return mode; }
    // The text fields of "Primär", "Akzent" and "Hintergrund".
    QLineEdit* colorField(int index) const { return editors.at(index).edit; }
    QAbstractButton* colorWell(int index) const { return editors.at(index).well; }
    // The contrast lines as shown: one per issue, or the one "in Ordnung" line.
    QStringList contrastLines() const;
    // The suggestion button of the shown issue `index`.
    QPushButton* suggestionButton(int index) const { return issueRows.at(index).take; }
    SegmentedControl* logoModePicker() const { return logoMode; }
    FileField* logoFile() const { return upload; }
    // The two preview tiles of an uploaded logo with their caption.
    QWidget* logoTiles() const { return uploadTiles; }
    LogoGeneratorPanel* generator() const { return panel; }
    FileField* portraitFile() const { return portrait; }

private:
    struct ColorEditor {
        FunnelStepBrandModel::ColorField field;
        QAbstractButton* well;
        QLineEdit* edit;
    };
    struct IssueRow {
        QWidget* row;
        QLabel* text;
        QPushButton* take;
    };

    QWidget* brandChoice();
    QWidget* directions();
    QWidget* taste();
    QWidget* colors();
    QWidget* colorRow();
    QWidget* colorEdit(const QString& label, FunnelStepBrandModel::ColorField field);
    QWidget* contrast();
    QWidget* fonts();
    QWidget* logo();
    QWidget* uploadPreview();
    void showIssues();
    void showLogoImage();
    void refresh();

    FunnelDraft& draft;
    QList<FBChoice*> brandChoices;
    FBSection* directionBox = nullptr;
    QList<FBChoice*> directionChoices;
    MaterialField* material = nullptr;
    FBSection* colorBox = nullptr;
    FBSection* fontBox = nullptr;
    QList<FBChoice*> paletteChoices;
    QList<FBChoice*> fontChoices;
    QList<QLabel*> fontLabels;
    QLabel* fontNote = nullptr;
    SegmentedControl* mode = nullptr;
    QList<ColorEditor> editors;
    QWidget* contrastOk = nullptr;
    QList<IssueRow> issueRows;
    QList<ColorMath::Issue> issues;
    bool issuesShown = false;
    SegmentedControl* logoMode = nullptr;
    QWidget* uploadBox = nullptr;
    FileField* upload = nullptr;
    QWidget* uploadTiles = nullptr;
    QList<QLabel*> uploadImages;
    qint64 shownImage = 0;
    LogoGeneratorPanel* panel = nullptr;
    FileField* portrait = nullptr;
};
