#pragma once
#include "ui/Brand.h"
#include "maker/PersonaAboutModel.h"

#include <QWidget>

class PersonaChip;
class QLabel;

// The content of "Über NUBRIK": portrait, wordmark, version, who built the app, signature,
// claim, the add-on and website chips and the company line, centred in a column exactly 400
// wide whose height follows the texts. Keeps no state; its rules live in PersonaAboutModel.
class PersonaAboutView : public QWidget {
    Q_OBJECT
public:
    // `version` is the running build's and `profile` the persona's line; tests pass others.
    explicit PersonaAboutView(const QString& version = Brand::version(),
                              const QString& profile = PersonaAboutModel::profileLine(), QWidget* parent = nullptr);

    // The height the content takes at its width; the About window is made this high.
    int fittingHeight() const;

    QLabel* versionLabel() const { return versionText; }
    QLabel* profileLabel() const { return profileText; }
    QList<PersonaChip*> chips() const { return chipList; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* versionText = nullptr;
    QLabel* profileText = nullptr;
    QList<PersonaChip*> chipList;
};
