#pragma once
#include "ui/views/BrandPrimaryButton.h"
#include "funnel/assist/DraftsSheetModel.h"

#include <QDialog>
#include <QList>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

// The sheet "Welche Richtung passt?" of one project: draws the three design drafts, shows
// their pictures side by side and takes one, or goes on without drafts. Window-modal over its
// parent, 780 × 520, closed by Escape; shows only what its model says and redraws when the
// drafts or the projects change. Pictures are loaded then, never while painting.
class DraftsSheet : public QDialog {
    Q_OBJECT
public:
    DraftsSheet(const Project& project, QWidget* parent = nullptr);

    // Opens a new sheet over `parent`'s window that goes when closed.
    static DraftsSheet* open(const Project& project, QWidget* parent);

    DraftsSheetModel& model() { return m; }
    QLabel* statusLabel() const { return statusText; }
    QPushButton* skipButton() const { return skip; }
    QPushButton* drawButton() const { return draw; }
    // The cards' take buttons and pictures, in draft order.
    QList<QPushButton*> takeButtons() const;
    QList<QLabel*> pictures() const;

    static constexpr int kWidth = 780;
    static constexpr int kHeight = 520;

private:
    struct Card {
        int number = 0;
        QLabel* picture = nullptr;
        QPushButton* take = nullptr;
    };

    void refresh();
    void showStatus();
    // Makes the cards anew when the drafts on disk changed; else only their buttons.
    void showGallery();
    QWidget* makeCard(int number);
    void showPicture(const Card& card);

    DraftsSheetModel m;
    QProgressBar* busy;
    QLabel* statusText;
    QScrollArea* gallery;
    QHBoxLayout* cardRow;
    QList<Card> cards;
    QPushButton* skip;
    BrandPrimaryButton* draw;
};
