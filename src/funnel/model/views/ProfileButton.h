#pragma once
#include "funnel/model/ProfileButtonModel.h"

#include <QWidget>

class FunnelDraft;
class QLabel;
class QToolButton;

// The row of the builder's content step that keeps the draft's business details as the
// user's profile, with the outcome or what that spares beside it.
class ProfileButton : public QWidget {
    Q_OBJECT
public:
    explicit ProfileButton(FunnelDraft& draft, QWidget* parent = nullptr);

    QToolButton* button() const { return save; }
    QLabel* textLabel() const { return text; }

private:
    FunnelDraft& draft;
    ProfileButtonModel m;
    QToolButton* save;
    QLabel* text;
};
