// Renders docs/look/publish-sheet.png: the sheet "Online stellen" after a check with seven
// blocking findings and a deployment that went online; and docs/look/quality-box.png: the
// quality box of a handed-in page step with its summary, the visitors' verdict and both
// screenshots, drawn as demo pages in a temporary project folder.
#include "LookApp.h"
#include "ui/Brand.h"
#include "board/views/PublishSheet.h"
#include "notch/views/QualityBox.h"
#include "notch/views/ScreenshotTile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QVBoxLayout>
#include <cstdio>

namespace {
// Shows the widget and runs the events first, so that style and layout are applied before
// adjustSize measures it.
bool save(QWidget& widget, const QDir& out, const QString& name)
{
    widget.show();
    QApplication::processEvents();
    widget.adjustSize();
    return LookApp::save(widget, out, name, Brand::bg);
}

QualityCheck::Report sevenFindings()
{
    const QStringList texts{"Bild fehlt oder lädt nicht: /bilder/ofen.jpg",
                            "Link führt ins Leere: /impressum.html",
                            "Text läuft auf dem Handy aus dem Bildschirm",
                            "Formular hat kein Ziel (action fehlt)",
                            "Überschrift fehlt auf /kontakt.html",
                            "Schaltfläche „Jetzt bestellen“ ist zu klein zum Tippen",
                            "Seite hat keinen Titel"};
    // The list ends up with eight entries: the seven texts are added as "fehler", and the last one
    // is a "hinweis", which does not count towards the seven blocking findings.
    QualityCheck::Report report{false, {"/", "/kontakt.html"}, {}, {}};
    for (const QString& text : texts)
        report.issues.append({"fehler", "/", "390", text});
    report.issues.append({"hinweis", "/", "1440", "Bild ohne Alternativtext"});
    return report;
}

// A demo page: a bar, a headline block, a picture and text lines, as wide as the device.
void writePage(const QString& path, QSize size, int columns)
{
    QImage page(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background has to cover all of it before anything
    // else is drawn.
    page.fill(QColor(0xFA, 0xF7, 0xF2));
    QPainter painter(&page);
    // Whole-number division: 390 pixels give a margin of 32, 1440 give 120.
    const int margin = size.width() / 12;
    painter.fillRect(0, 0, size.width(), 70, QColor(0x2B, 0x3A, 0x2F));
    painter.fillRect(margin, 24, 120, 22, QColor(0xE9, 0xC4, 0x6A));
    // Subtracting the margin from the width puts the right edge at two thirds of the page: at 390
    // the bar starts at 32, is 228 wide and ends at 260. The second bar ends at half the page in
    // the same way.
    painter.fillRect(margin, 130, size.width() * 2 / 3 - margin, 46, QColor(0x2B, 0x3A, 0x2F));
    painter.fillRect(margin, 190, size.width() / 2 - margin, 46, QColor(0x2B, 0x3A, 0x2F));
    painter.fillRect(margin, 270, 170, 48, QColor(0xC8, 0x5A, 0x3A));
    // Shares out what the two margins and the gaps of 24 leave. With three columns on 1440 pixels
    // that is (1440 - 240 - 48) / 3 = 384, so they start at 120, 528 and 936 and the last ends at
    // 1320, exactly at the right margin. One column on 390 pixels is 326 wide.
    const int columnWidth = (size.width() - 2 * margin - (columns - 1) * 24) / columns;
    for (int column = 0; column < columns; ++column) {
        const int x = margin + column * (columnWidth + 24);
        painter.fillRect(x, 360, columnWidth, 260, QColor(0xD9, 0xCF, 0xBF));
        // The lines lose 0, 30 and 60 pixels in turn, which gives the ragged edge of real text:
        // 326, 296, 266 and again 326 in the narrow page.
        for (int line = 0; line < 8; ++line)
            painter.fillRect(x, 650 + line * 26, columnWidth - (line % 3) * 30, 12, QColor(0x9A, 0x93, 0x88));
    }
    page.save(path);
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    const QDir& out = look.out();

    Project project;
    project.name = QStringLiteral("Bäckerei Sommer");
    project.path = look.home() + QStringLiteral("/baeckerei-sommer");

    PublishSheet sheet(project);
    // The report, the list of what is left out and the outcome are handed to the model directly,
    // so the picture does not depend on a real check or deployment.
    sheet.model().setVercelFound(true);
    sheet.model().showReport(sevenFindings());
    sheet.model().setLeftOut({QStringLiteral(".git/"), QStringLiteral("BRIEFING.md"), QStringLiteral("CLAUDE.md"),
                              QStringLiteral("kunden.csv"), QStringLiteral("node_modules/"), QStringLiteral("package.json"),
                              QStringLiteral("secrets.json"), QStringLiteral("src/"), QStringLiteral("stil/"),
                              QStringLiteral("wp-config.php")});
    sheet.model().finish({PublishSheetModel::online, QStringLiteral("https://baeckerei-sommer.vercel.app")});
    // The sheet is measured inside save(), so the model has to be filled before this call.
    bool ok = save(sheet, out, QStringLiteral("publish-sheet.png"));

    // Also creates the project folder, which does not exist until now.
    QDir().mkpath(project.path + QStringLiteral("/.nb/screens"));
    // The numbers in the file names are the widths the pages are drawn at. Both files are written
    // before the box is built, so they are there when its tiles load them.
    writePage(project.path + QStringLiteral("/.nb/screens/start-390.png"), {390, 1600}, 1);
    writePage(project.path + QStringLiteral("/.nb/screens/start-1440.png"), {1440, 2400}, 3);
    PipelineTask task;
    task.title = QStringLiteral("Stufe 3: Seiten bauen");
    task.stage = Stage::review;
    task.step = BuildStep::pages;
    // The box is given only the task and the project, so the summary and the visitors' verdict on
    // it can come only from these two comments.
    task.addComment(QStringLiteral("Automatische Qualitätsprüfung: bestanden (2 Seiten, Handy und Desktop).\n"
                                   "- Hinweis (/ · 1440): Bild ohne Alternativtext\n"
                                   "- Hinweis (/kontakt.html · 390): Telefonnummer ist kein Link"));
    task.addComment(QStringLiteral("Testbesucher (simuliert, kein Ersatz für echte Kunden): 2 von 3 machen den nächsten Schritt.\n"
                                   "- Anna, 34: Preise fehlen mir auf der Startseite."));
    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(24, 20, 24, 20);
    auto* box = new QualityBox(task, project);
    // Hands the box to `frame`, which deletes it; the pointer stays good for the wait below
    // because `frame` lives until main ends.
    layout->addWidget(box);
    // With the width fixed, the adjustSize in save() can change only the height.
    frame.setFixedWidth(720);
    frame.show();
    // The shots are decoded in the background.
    QElapsedTimer waited;
    waited.start();
    // Asks for each tile's image at the pixel ratio it is drawn with. A single one that is not
    // there yet makes the answer false; a box without tiles counts as decoded.
    const auto decoded = [box] {
        for (ScreenshotTile* tile : box->tiles())
            if (!tile->image(tile->devicePixelRatioF()))
                return false;
        return true;
    };
    while (!decoded() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Saving comes first in the expression, so this picture is written even if the sheet's failed.
    ok = save(frame, out, QStringLiteral("quality-box.png")) && ok;
    return ok ? 0 : 1;
}
