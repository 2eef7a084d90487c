// Renders docs/look/lessons-box.png: the box "Regel merken?" with two proposed client
// preferences and one confirmed rule, its group open, in a temporary home folder.
#include "LookApp.h"
#include "app/Brand.h"
#include "app/views/BrandStyle.h"
#include "funnel/assist/Lessons.h"
#include "funnel/assist/views/LessonsBox.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QToolButton>
#include <cstdio>

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    const QDir& out = look.out();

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

    QImage image(frame.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Brand::bg);
    frame.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const bool ok = image.save(out.filePath(QStringLiteral("lessons-box.png")));
    if (!ok)
        std::fprintf(stderr, "Konnte das Bild nicht nach %s schreiben.\n", qPrintable(out.absolutePath()));
    return ok ? 0 : 1;
}
