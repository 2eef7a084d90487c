#pragma once
#include "projects/PremiumStore.h"

#include <QWidget>

class MarkdownBlock;
class QPushButton;

// The sheet of one template: its category and title, its whole building plan, and the two
// ways to use it: a new project from it, or the funnel builder filled from it.
class VorlageDetail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 760;
    static constexpr int kHeight = 640;
    explicit VorlageDetail(PremiumStore::Vorlage vorlage, QWidget* parent = nullptr);

    QPushButton* closeButton() const { return close; }
    QPushButton* projectButton() const { return project; }
    QPushButton* funnelButton() const { return funnel; }
    MarkdownBlock* text() const { return block; }

    // 760 × 640 where the window allows; a lower window gets a lower sheet.
    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void dismiss();
    void newProject();

    PremiumStore::Vorlage v;
    QPushButton* close;
    QPushButton* project;
    QPushButton* funnel;
    MarkdownBlock* block;
};
