#pragma once
#include <QWidget>

class BrandPrimaryButton;
class FunnelBuildRunner;
class FunnelDraft;
class FunnelPreview;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class WizardStepChip;
class TrailingIconButton;

// The main window's funnel-builder page: a header with the six step chips and the funnel menu,
// the current step's form, a footer with back, build and forward, and beside it the briefing
// strength and the live preview. It keeps nothing of its own: step, message and last result
// live in the draft, the build in the build runner. Each step change makes the step's view anew.
class FunnelBuilderView : public QWidget {
    Q_OBJECT
public:
    explicit FunnelBuilderView(QWidget* parent = nullptr);
    FunnelBuilderView(FunnelDraft& draft, FunnelBuildRunner& runner, QWidget* parent = nullptr);

    // The step whose view is shown (1…6).
    int shownStep() const { return shown; }
    QWidget* stepView() const { return step; }
    QList<WizardStepChip*> chips() const { return chipButtons; }
    QLabel* messageLabel() const { return message; }
    QLabel* hintLabel() const { return hint; }
    QPushButton* backButton() const { return back; }
    BrandPrimaryButton* buildButton() const { return build; }
    TrailingIconButton* forwardButton() const { return forward; }
    QToolButton* menuButton() const { return menuOpener; }
    QMenu* funnelMenu() const { return menu; }
    QMenu* draftsMenu() const { return drafts; }
    QAction* variantAction() const { return variant; }
    QAction* duplicateAction() const { return duplicate; }
    FunnelPreview* preview() const { return mockup; }

protected:
    // Return moves on, as "Weiter" does; multi-line editors keep it for their line breaks.
    void keyPressEvent(QKeyEvent* event) override;
    // The side column shows only where the form keeps its minimum width beside it.
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Piece { strength, start, type, content, proof, brand, summary };
    QWidget* make(Piece piece);
    QWidget* header();
    QWidget* footer();
    QWidget* rightColumn();
    QMenu* makeMenu();
    void fillDrafts();
    void refresh();
    void showStep(int number);

    FunnelDraft& draft;
    FunnelBuildRunner& runner;
    int shown = 0;
    QWidget* step = nullptr;
    QHBoxLayout* stepHost = nullptr;
    QScrollArea* stepScroll = nullptr;
    QList<WizardStepChip*> chipButtons;
    QLabel* message = nullptr;
    QLabel* hint = nullptr;
    QPushButton* back = nullptr;
    BrandPrimaryButton* build = nullptr;
    TrailingIconButton* forward = nullptr;
    QToolButton* menuOpener = nullptr;
    QMenu* menu = nullptr;
    QMenu* drafts = nullptr;
    QAction* variant = nullptr;
    QAction* duplicate = nullptr;
    FunnelPreview* mockup = nullptr;
    QWidget* side = nullptr;
    QWidget* sideDivider = nullptr;
};
