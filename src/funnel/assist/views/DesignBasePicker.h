#pragma once
#include "projects/DesignBase.h"
#include "funnel/assist/DesignPrompts.h"

#include <QWidget>
#include <functional>

class DesignBasePickerModel;
class FBChoice;
class FBSection;
class FunnelDraft;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class SegmentedControl;
class TrailingIconButton;

// The top of the brand step: the design base, light or dark, an optional style kind and, for
// the base "prompt", the design prompt with three proposals by claude.
class DesignBasePicker : public QWidget {
    Q_OBJECT
public:
    explicit DesignBasePicker(FunnelDraft& draft, const DesignBases::ToolFinder& find = AgentEnv::find,
                              QWidget* parent = nullptr);

    DesignBasePickerModel& model() const { return *m; }

    // A card with a bold title over a muted text.
    static FBChoice* choice(const QString& title, const QString& text, bool selected, const std::function<void()>& action);

private:
    QWidget* toneRow();
    QWidget* promptTools();
    void refresh();
    void showBases();
    void showItems();

    DesignBasePickerModel* m;
    QGridLayout* baseGrid;
    QList<DesignBase> shownBases;
    QList<FBChoice*> baseCards;
    SegmentedControl* tones;
    QList<FBChoice*> kindCards;
    FBSection* promptSection;
    TrailingIconButton* ask;
    QPushButton* standard;
    QProgressBar* busy;
    QLabel* note;
    QGridLayout* itemGrid;
    QList<DesignPrompts::Item> shownItems;
    QList<FBChoice*> itemCards;
    QPlainTextEdit* editor;
    QPushButton* copy;
};
