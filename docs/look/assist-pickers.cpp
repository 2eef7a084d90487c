// Renders docs/look/hook-picker.png (six openings, the second chosen) and
// docs/look/design-base-picker.png (base "prompt", three proposals, the first chosen), over a
// draft that is never saved; the fake `claude` of the tests gives the answers.
#include "FakeLoginShell.h"
#include "LookApp.h"
#include "funnel/assist/DesignBasePickerModel.h"
#include "funnel/assist/HookPickerModel.h"
#include "funnel/assist/views/DesignBasePicker.h"
#include "funnel/assist/views/HookPicker.h"
#include "funnel/model/FunnelDraft.h"

#include <QElapsedTimer>

namespace {
// The order matters: main chooses the entry at index 1, "Weniger Rücken, mehr Ruhe in 8 Wochen",
// which is the one marked in the picture.
const QByteArray kIdeas = R"({"ideen":[
{"winkel":"Kundenworte","titel":"„Endlich eine Stunde nur für mich“","unterzeile":"So beschreiben Eltern ihre Morgen am See, bevor der Tag losgeht."},
{"winkel":"Ergebnis","titel":"Weniger Rücken, mehr Ruhe in 8 Wochen","unterzeile":"Acht Morgen am See, jeweils 60 Minuten, bevor die Arbeit beginnt."},
{"winkel":"Gegenposition","titel":"Du brauchst keine freie Stunde am Abend","unterzeile":"Der Kurs liegt vor der Arbeit, wenn die Kinder noch schlafen."},
{"winkel":"Szene","titel":"6:30 Uhr, Nebel über dem Wasser","unterzeile":"Die Matte liegt schon, der Kaffee wartet danach."},
{"winkel":"Frage","titel":"Wann hast du zuletzt ruhig geatmet?","unterzeile":"Acht Wochen Yoga für Eltern in Köln, morgens am See."},
{"winkel":"Zahl aus dem Briefing","titel":"149 € für acht ruhige Morgen","unterzeile":"Kleine Gruppe, feste Zeit, Buchung in zwei Minuten."}]})";

// Here main chooses the first entry, "Morgenlicht am See".
const QByteArray kPrompts = R"({"prompts":[
{"name":"Morgenlicht am See","warum":"Nimmt die frühe Stunde des Angebots als Gestaltungsidee.","prompt":"Baue die erste Seite wie einen frühen Morgen am See: viel Luft, ein warmes Off-White (#F6F1E8) als Grund, Text in Tiefblau (#1E2A3A)."},
{"name":"Ruhige Linie","warum":"Eine einzige Atemlinie führt durch alle Abschnitte.","prompt":"Eine feine Linie zieht sich wie ein Atemzug von oben nach unten durch die Seite."},
{"name":"Elternzeit","warum":"Spricht die knappe Zeit von Eltern direkt an.","prompt":"Die Seite zeigt eine Uhr, die langsamer wird, je weiter man scrollt."}]})";

// Keeps events running while `busy` holds, since a blocked thread could not take in the answer.
// After 30 s it returns even if still busy and reports nothing, so callers check what has arrived
// before they choose from it.
template <typename Busy>
void waitFor(const Busy& busy)
{
    QElapsedTimer waited;
    waited.start();
    while (busy() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}
}

int main(int argc, char** argv)
{
    // Comes before the pickers because widgets need the application object that it holds.
    const LookApp look(argc, argv);
    // The login shell's search path holds only the fake `claude` of the tests.
    FakeLoginShell shell;
    shell.usePath({shell.folderWith({QStringLiteral("claude")})});
    FunnelDraft::persist = false;
    FunnelDraft draft;
    FunnelConfig config = draft.config();
    config.content.offer = QStringLiteral("Yogakurse für Eltern in Köln, morgens am See, 8 Wochen für 149 €");
    config.depth = QMap<QString, QString>{{QStringLiteral("basis"), QStringLiteral("prompt")},
                                          {QStringLiteral("stilart"), QStringLiteral("warm")}};
    // Both pickers are built on this one draft, so the offer and the base are filled in before
    // either exists.
    draft.setConfig(config);

    // Never deleted here: saveFramed takes it into its frame and destroys it, so `hooks` is
    // dangling after that call.
    auto* hooks = new HookPicker(draft);
    // A child process inherits the environment as it is when started, so the reply is set before
    // run(). The second picker overwrites it only after the first run has been waited for.
    qputenv("NUBRIK_FAKE_REPLY", kIdeas);
    hooks->model().run();
    waitFor([hooks] { return hooks->model().busy(); });
    // at(1) is valid only from two ideas on; with fewer, the picture shows none chosen.
    if (hooks->model().ideas().size() > 1)
        hooks->model().toggle(hooks->model().ideas().at(1));
    const bool hookPicture = look.saveFramed(hooks, 620, LookApp::Height::forWidth, QStringLiteral("hook-picker.png"));

    auto* picker = new DesignBasePicker(draft);
    qputenv("NUBRIK_FAKE_REPLY", kPrompts);
    picker->model().run();
    waitFor([picker] { return picker->model().busy(); });
    // With no proposals there is no first one to take, and the picker is drawn as it is.
    if (!picker->model().items().isEmpty())
        picker->model().choose(picker->model().items().first());
    const bool basePicture = look.saveFramed(picker, 620,
                                             LookApp::Height::forWidth, QStringLiteral("design-base-picker.png"));
    // Both results are kept in variables, so the second picture is attempted even when the first
    // could not be saved.
    return hookPicture && basePicture ? 0 : 1;
}
