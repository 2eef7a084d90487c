// Renders the project sheets in a temporary home folder: new-project.png (a new software
// project with its Steckbrief typed), brief-editor.png (the Steckbrief of a web project) and
// briefing-sheet.png (question 3 of 9 of a website's briefing, two answers given).
#include "LookApp.h"
#include "projects/BriefingSheetModel.h"
#include "projects/ProjectStore.h"
#include "projects/views/BriefEditor.h"
#include "projects/views/BriefingSheet.h"
#include "sessions/views/NewProjectSheet.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
void type(QWidget& sheet, const QString& name, const QString& text)
{
    if (auto* line = sheet.findChild<QLineEdit*>(name))
        line->setText(text);
    else if (auto* editor = sheet.findChild<QPlainTextEdit*>(name))
        editor->setPlainText(text);
}
}

int main(int argc, char** argv)
{
    LookApp look(argc, argv);
    ProjectStore::persist = false;
    bool ok = true;

    // An account with a git identity, as most have: the sheet shows no note under "git-Repository anlegen".
    QFile gitConfig(look.home() + "/.gitconfig");
    ok = gitConfig.open(QIODevice::WriteOnly) && gitConfig.write("[user]\n\tname = Lena\n\temail = lena@example.com\n") > 0;
    gitConfig.close();
    NewProjectModel::preset = ProjectKind::software;
    NewProjectSheet create;
    type(create, "name", "Kassenbuch");
    type(create, "brief0", "Eine kleine App, mit der der Laden seine Tageseinnahmen erfasst.");
    type(create, "brief1", "Zwei Verk\u00E4uferinnen am Tresen");
    // The size its window takes once shown (adjustSize would fit its layout to a width instead).
    create.show();
    QCoreApplication::processEvents();
    create.resize(create.sizeHint());
    ok = look.save(create, "new-project.png") && ok;

    const QString folder = look.home() + "/Projects/baeckerei-sommer";
    QDir().mkpath(folder);
    Project project = ProjectStore::shared().addProject("B\u00E4ckerei Sommer", folder,
                                                        "Eine Seite, \u00FCber die Kunden Torten vorbestellen.");
    project.kind = ProjectKind::website;
    project.audience = "Familien aus dem Viertel, die f\u00FCr Feste bestellen";
    ProjectStore::shared().updateProject(project);

    BriefEditor editor(project);
    editor.adjustSize();
    ok = look.save(editor, "brief-editor.png") && ok;

    BriefingSheet briefing(project);
    type(briefing, "answer", "Torten auf Bestellung, Brot und Kuchen aus dem eigenen Ofen.");
    briefing.showQuestion(2);
    briefing.adjustSize();
    ok = look.save(briefing, "briefing-sheet.png") && ok;
    return ok ? 0 : 1;
}
