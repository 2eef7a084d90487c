// Renders docs/look/lessons-box.png: the box "Regel merken?" with two proposed client
// preferences and one confirmed rule, its group open, in a temporary home folder.
#include "LookApp.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "projects/Lessons.h"
#include "funnel/assist/views/LessonsBox.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QToolButton>
#include <cstdio>

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);

    // Set, not saved: the picture writes no rule file.
    Lessons::shared().setRules({{QUuid::createUuid(), QStringLiteral("Keine Stockfotos verwenden, nur echte Bilder vom Team."),
                                 false, QStringLiteral("Bäckerei Sommer")},
                                {QUuid::createUuid(), QStringLiteral("Preise immer mit Mehrwertsteuer angeben."), false,
                                 QStringLiteral("Praxis Lind")},
                                {QUuid::createUuid(), QStringLiteral("Kurze Sätze, Sie-Form."), true,
                                 QStringLiteral("Bäckerei Sommer")}});
    QWidget frame;
    auto* layout = new QHBoxLayout(&frame);
    layout->setContentsMargins(24, 20, 24, 20);
    auto* box = new LessonsBox;
    layout->addWidget(box);
    box->groupButton()->setChecked(true);
    frame.setFixedWidth(560);
    frame.show();
    QApplication::processEvents();
    frame.adjustSize();

    return look.save(frame, QStringLiteral("lessons-box.png")) ? 0 : 1;
}
