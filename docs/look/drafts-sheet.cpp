// Renders docs/look/drafts-sheet.png: the sheet "Welche Richtung passt?" of a bakery's funnel
// whose design step is next, with three drawn drafts and their pictures (painted here as
// stand-ins for the page check's screenshots), in a temporary home folder.
#include "LookApp.h"
#include "funnel/assist/DesignDrafts.h"
#include "funnel/assist/views/DraftsSheet.h"
#include "projects/ProjectStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPainter>

namespace {
// The width matches the 1440 passed to DesignDrafts::shot below, so the painted page is as wide as
// the picture it stands for.
const QSize kPage{1440, 1320};

// Sets font and pen on the painter and leaves them set, so later drawing has to choose its own
// pen.
void headline(QPainter& painter, const QRect& box, const QString& family, int size, const QColor& color, const QString& text)
{
    QFont font(family, size, QFont::Bold);
    // Overrides the point size given to the constructor, so text is measured in page pixels and
    // does not vary with the screen's resolution: 220 is 220 pixels on a page 1440 wide.
    font.setPixelSize(size);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

// Typography and space carry everything.
QImage typeDraft()
{
    QImage page(kPage, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill must come before any painting.
    page.fill(QColor(0xF4, 0xEE, 0xE3));
    QPainter painter(&page);
    headline(painter, QRect(120, 160, 1200, 700), QStringLiteral("serif"), 220, QColor(0x1B, 0x17, 0x14),
             QStringLiteral("Brot wie früher."));
    headline(painter, QRect(120, 900, 700, 200), QStringLiteral("sans-serif"), 44, QColor(0x5A, 0x4E, 0x44),
             QStringLiteral("Sauerteig, 48 Stunden Ruhe, jeden Morgen ab sechs."));
    painter.fillRect(QRect(120, 1140, 360, 90), QColor(0x1B, 0x17, 0x14));
    return page;
}

// A drawn motif runs through the page.
QImage motifDraft()
{
    QImage page(kPage, QImage::Format_RGB32);
    page.fill(QColor(0x1F, 0x3A, 0x2E));
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    // Used by both the stems and the grain outlines. The headlines further down replace it, so the
    // motif is drawn before them.
    painter.setPen(QPen(QColor(0xE9, 0xC4, 0x6A), 10, Qt::SolidLine, Qt::RoundCap));
    // Each ear stands 50 pixels further right and 40 higher than the last, from (900, 1200) to
    // (1300, 880). The last tip lands at (1420, 360), just inside the page's right edge.
    for (int ear = 0; ear < 9; ++ear) {
        const QPointF stem(900 + ear * 50, 1200 - ear * 40);
        painter.drawLine(stem, stem + QPointF(120, -520));
        // Six grains climb along the stem, from offset (60, -180) to (110, -480). The numbers 18
        // and 36 are radii, so a grain is 72 high and overlaps its neighbour 60 pixels above.
        // Without a brush they stay outlines.
        for (int grain = 0; grain < 6; ++grain)
            painter.drawEllipse(stem + QPointF(60 + grain * 10, -180 - grain * 60), 18, 36);
    }
    headline(painter, QRect(110, 220, 760, 600), QStringLiteral("serif"), 130, QColor(0xF6, 0xF1, 0xE6),
             QStringLiteral("Vom Korn bis zur Kruste."));
    headline(painter, QRect(110, 820, 640, 200), QStringLiteral("sans-serif"), 40, QColor(0xC9, 0xD8, 0xCE),
             QStringLiteral("Regionales Getreide, in unserer Backstube gemahlen."));
    return page;
}

// Composition and colour: large fields, clear rhythm.
QImage fieldDraft()
{
    QImage page(kPage, QImage::Format_RGB32);
    page.fill(QColor(0xFF, 0xF8, 0xEC));
    QPainter painter(&page);
    // The two fields share the edge at x = 860. The second ends at 860 + 580 = 1440 and 420 + 900
    // = 1320, exactly the page's corner, so a change to kPage needs new numbers here.
    painter.fillRect(QRect(0, 0, 860, 820), QColor(0xD9, 0x4F, 0x2B));
    painter.fillRect(QRect(860, 420, 580, 900), QColor(0x23, 0x3D, 0x6B));
    headline(painter, QRect(100, 140, 700, 600), QStringLiteral("sans-serif"), 150, QColor(0xFF, 0xF8, 0xEC),
             QStringLiteral("Frisch. Jeden Tag."));
    headline(painter, QRect(100, 920, 660, 300), QStringLiteral("serif"), 48, QColor(0x23, 0x3D, 0x6B),
             QStringLiteral("Drei Brote, ein Rezept: Zeit."));
    return page;
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);

    const QString folder = look.home() + QStringLiteral("/baeckerei-sommer");
    // Made up front because QImage::save does not create missing folders.
    QDir().mkpath(folder + QStringLiteral("/.nb/screens"));
    ProjectStore& store = ProjectStore::shared();
    Project project = store.addProject(QStringLiteral("Bäckerei Sommer"), folder, QStringLiteral("Mehr Vorbestellungen"));
    // The kind is stored before createSteps is called, so the steps are made for a project already
    // marked as a funnel.
    project.kind = ProjectKind::funnel;
    store.updateProject(project);
    store.createSteps(project);
    // Finishing the structure step leaves the design step as the next one. The dereference depends
    // on createSteps having made the task just before.
    store.move(store.stepTask(project, BuildStep::structure)->id, Stage::done);

    const QList<QImage> pages{typeDraft(), motifDraft(), fieldDraft()};
    // Drafts count from 1 and the list from 0, so draft 1 takes pages.at(0). The list needs at
    // least kCount entries, as at() does not allow an index past the end.
    for (int number = 1; number <= DesignDrafts::kCount; ++number) {
        QDir().mkpath(QFileInfo(DesignDrafts::draftFile(project, number)).path());
        QFile draft(DesignDrafts::draftFile(project, number));
        // The file is opened first; if that fails, the picture is not saved either. One failure
        // ends the program with 1, as the sheet needs the full set.
        if (!draft.open(QIODevice::WriteOnly) || !pages.at(number - 1).save(DesignDrafts::shot(project, number, 1440)))
            return 1;
        // A bare page is enough here. The file closes at the end of the loop pass, which flushes
        // it to disk before the sheet is built.
        draft.write("<!doctype html><html></html>");
    }
    // Announced once the files are on disk, and before the sheet is built on that state.
    DesignDrafts::shared().setState(project.id, DesignDrafts::Ready{});

    DraftsSheet sheet(project);
    sheet.show();
    // The pictures are decoded in the background.
    const QDeadlineTimer deadline(10000);
    // A label with a null pixmap is still waiting for its picture, and one such label is enough to
    // go on waiting. An empty list would count as decoded.
    const auto decoded = [&] {
        for (const QLabel* picture : sheet.pictures())
            if (picture->pixmap().isNull())
                return false;
        return true;
    };
    // Turning the event loop lets finished pictures reach their labels. After ten seconds the
    // sheet is saved as it stands.
    while (!decoded() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return look.save(sheet, QStringLiteral("drafts-sheet.png")) ? 0 : 1;
}
