// The setup window "Einrichtung" opened offscreen in a temporary home, while the agent check
// is held up by a login shell that answers only after 5 s: prints the time from the call to
// the first finished paint, and whether the check was still running then (it must be: the
// window never waits for it). Goal: at most 150 ms. How to build and run it: bench/README.md.
#include "FakeLoginShell.h"
#include "ScreenBench.h"
#include "agents/AgentCheck.h"
#include "sessions/views/SetupAssistant.h"

#include <QElapsedTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::shared);
    FakeLoginShell shell;
    shell.usePathLate({QStringLiteral("/usr/bin"), QStringLiteral("/bin")}, 5);

    QElapsedTimer clock;
    clock.start();
    SetupAssistant::show();
    QWidget* window = SetupAssistant::window();
    window->grab(); // lays out and paints every step once
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    const bool checking = AgentCheck::shared().checking();

    clock.restart();
    SetupAssistant::show();
    window->grab();
    const double againMs = double(clock.nsecsElapsed()) / 1e6;

    std::printf("Einrichtung öffnen (erstes Mal): %.1f ms\n", openMs);
    std::printf("Einrichtung erneut zeigen: %.1f ms\n", againMs);
    std::printf("Agenten-Prüfung lief dabei noch: %s\n", checking ? "ja" : "nein");
    std::printf("Ziel ≤ 150 ms: %s\n", openMs <= 150 && checking ? "erreicht" : "verfehlt");
    std::fflush(stdout);
    // The held-up check still runs on its worker; the process ends without waiting for it.
    std::_Exit(openMs <= 150 && checking ? 0 : 1);
}
