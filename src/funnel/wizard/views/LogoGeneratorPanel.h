#pragma once
#include <QList>
#include <QWidget>

class FBChoice;
class FunnelDraft;
class GroundTile;
class LogoView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;

// The word-mark editor of the style step: its text with "Name übernehmen", six ready-made
// marks, weight, accent and symbol, letter spacing and upper case, and the mark on a light
// and a dark ground.
class LogoGeneratorPanel : public QWidget {
    Q_OBJECT
public:
    explicit LogoGeneratorPanel(FunnelDraft& draft, QWidget* parent = nullptr);

    QLineEdit* textField() const { return text; }
    QPushButton* nameButton() const { return name; }
    const QList<FBChoice*>& variantCards() const { return cards; }
    const QList<LogoView*>& variantMarks() const { return marks; }
    QComboBox* weightPicker() const { return weight; }
    QComboBox* accentPicker() const { return accent; }
    QComboBox* symbolPicker() const { return symbol; }
    QSlider* spacingSlider() const { return spacing; }
    QCheckBox* upperCaseBox() const { return upper; }
    // The marks on "#ffffff" and "#0a0a0a".
    LogoView* lightMark() const { return light; }
    LogoView* darkMark() const { return dark; }

private:
    QWidget* textRow();
    QWidget* variantGrid();
    QWidget* pickerRow();
    QWidget* spacingRow();
    QWidget* groundRow();
    QComboBox* picker(QWidget* row, const QString& label, int width);
    void refresh();

    FunnelDraft& draft;
    QLineEdit* text = nullptr;
    QPushButton* name = nullptr;
    QList<FBChoice*> cards;
    QList<GroundTile*> cardGrounds;
    QList<LogoView*> marks;
    QComboBox* weight = nullptr;
    QComboBox* accent = nullptr;
    QComboBox* symbol = nullptr;
    QSlider* spacing = nullptr;
    QCheckBox* upper = nullptr;
    LogoView* light = nullptr;
    LogoView* dark = nullptr;
};
