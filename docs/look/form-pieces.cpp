// Renders docs/look/form-pieces.png: the wizard's form pieces on demo values in a temporary
// home folder: a section with a wrapping hint holding three cards (selected, plain, disabled)
// and a "Weiter" button; folder fields with the lines "will be created", "holds a project" and
// "is a file"; an empty and a set file field; a chain of six pages that wraps.
#include "LookApp.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandText.h"
#include "core/Defaults.h"
#include "ui/RecentFolders.h"
#include "funnel/wizard/views/FBChoice.h"
#include "ui/views/FBSection.h"
#include "funnel/wizard/views/FileField.h"
#include "funnel/wizard/views/FlowChain.h"
#include "ui/views/FolderField.h"
#include "funnel/wizard/views/TrailingIconButton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

namespace {
// In logical pixels. The side margins of 24 each leave 512 for the sections, and the doubled image
// comes out 1120 wide.
constexpr int kWidth = 560;

// Builds the two text lines first and hands them to the choice as its content. Whether it is
// selected is fixed in the constructor; enabling is a separate call afterwards.
QWidget* card(const QString& title, const QString& text, bool selected, bool enabled)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(BrandText::label(title, Brand::font(13, QFont::DemiBold), Brand::text));
    column->addWidget(BrandText::label(text, Brand::font(11.5), Brand::muted));
    auto* choice = new FBChoice(content, selected);
    choice->setEnabled(enabled);
    return choice;
}

QWidget* choices()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(card("Freebie", "Geschenk gegen E-Mail-Adresse", true, true));
    column->addWidget(card("Webinar", "Anmeldung, Erinnerung, Aufzeichnung", false, true));
    column->addWidget(card("Quiz", "Erst nach dem Angebot verfügbar", false, false));
    auto* next = new TrailingIconButton("Weiter");
    // The alignment keeps the button at its natural width; without it the column would stretch it
    // across the whole row.
    column->addWidget(next, 0, Qt::AlignRight);
    return box;
}

// Prepares the disk first and then makes one field per case, since what a field says about its
// path depends on what exists there.
QWidget* folders(const QString& home)
{
    // An empty .git folder is all that is put into kunde-a; it makes the folder count as one that
    // holds a project.
    QDir(home).mkpath("Projekte/kunde-a/.git");
    RecentFolders::add(home + "/Projekte");
    QFile file(home + "/Notizen.txt");
    // Opening for writing already creates the file, so it exists, empty, when the third field gets
    // its path.
    file.open(QIODevice::WriteOnly);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // In order: a folder that does not exist yet, the one with .git inside, and a plain file where
    // a folder is expected.
    for (const QString& path : {home + "/Kunden/mein-kurs", home + "/Projekte/kunde-a", home + "/Notizen.txt"}) {
        auto* field = new FolderField("Ordner des Projekts", true);
        field->setPath(path);
        column->addWidget(field);
    }
    return box;
}

// The first field never gets a path and shows its prompt. The second gets one through setPath; no
// picture is created for it here, so the path alone sets its state.
QWidget* files(const QString& home)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new FileField("Logo wählen …", {"png", "svg"}));
    auto* set = new FileField("Foto wählen …", {"jpg", "png"});
    set->setPath(home + "/Bilder/portrait-anna-schmidt.jpg");
    column->addWidget(set);
    return box;
}

QWidget* chain()
{
    QList<FunnelConfig::Page> pages;
    // The first value of a page is its title in lower case, so "Webinar-Raum" gives
    // "webinar-raum". The last two values stay empty.
    for (const char* title : {"Startseite", "Anmeldung bestätigen", "Danke für deine Anmeldung", "Webinar-Raum",
                              "Impressum", "Datenschutz"})
        pages << FunnelConfig::Page{QString(title).toLower(), title, {}, {}};
    return new FlowChain(pages);
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    const QDir& out = look.out();
    // Placed after LookApp and before the first widget or recent folder, so that what follows
    // works on the reloaded settings.
    Defaults::shared().reload();

    QWidget root;
    BrandStyle::applyRoot(&root);
    // Fixed before the content goes in: the hint and the page chain wrap at this width, and
    // adjustSize below is left to find the height.
    root.setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(&root);
    column->setContentsMargins(24, 22, 24, 22);
    column->setSpacing(22);
    column->addWidget(new FBSection("Welcher Funnel passt?",
                                    "Wähle die Art, die zu deinem Angebot passt. Du kannst sie später ändern; "
                                    "die Seiten werden dann neu vorgeschlagen.",
                                    choices()));
    column->addWidget(new FBSection("Projektordner", {}, folders(look.home())));
    column->addWidget(new FBSection("Logo und Foto", {}, files(look.home())));
    column->addWidget(new FBSection("Seiten", "Sechs Seiten; die Kette bricht um, ein Pfeil nie ohne seine Seite.", chain()));
    column->addStretch();

    root.adjustSize();
    // Twice the pixels with a ratio of 2, so drawing still uses logical coordinates: a root 560
    // wide fills 1120 pixels and text comes out sharp.
    QImage image(root.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // Needed for two reasons: a new image has undefined pixels, and render with DrawChildren alone
    // leaves out the root's own window background.
    image.fill(Brand::bg);
    root.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QString path = out.filePath(QStringLiteral("form-pieces.png"));
    // save reports an unwritable path or a missing folder by returning false; the message goes to
    // stderr and the exit code becomes 1.
    if (!image.save(path)) {
        std::fprintf(stderr, "Konnte %s nicht schreiben.\n", qPrintable(path));
        return 1;
    }
    return 0;
}
