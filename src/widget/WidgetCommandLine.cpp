/*
 * Turns the program's arguments into one settings record in a single left-to-right pass, or throws
 * with a German message at the first argument that does not fit. The helpers that read an option's
 * value move the caller's index onto that value, so the loop's own increment then lands on the
 * next option. The mode and size gathered so far decide whether --size and --render are still
 * accepted, which makes the order of the arguments matter.
 */
#include "WidgetCommandLine.h"
#include "core/NubrikError.h"

namespace {
const QString kDomain = QStringLiteral("nubrik-widget");

// Callers count on this not returning: sizeOf dereferences its optional right after the check that
// calls it.
[[noreturn]] void fail(const QString& message)
{
    throw NubrikError(kDomain, 1, message + QStringLiteral(" Hilfe: nubrik-widget --help"));
}

// The next argument, which `option` needs, moving `at` on to it.
QString valueOf(const QStringList& arguments, qsizetype& at, const QString& option, const QString& what)
{
    // With "--size" alone, at is 0 and the list holds 1 argument, so 1 >= 1 fails here instead of
    // reading past the end. The value itself is not checked for being another option.
    if (at + 1 >= arguments.size())
        fail(QStringLiteral("Nach %1 fehlt %2.").arg(option, what));
    return arguments[++at];
}

WidgetSize sizeOf(const QStringList& arguments, qsizetype& at, const QString& option)
{
    const QString text = valueOf(arguments, at, option, QStringLiteral("die Größe (small, medium oder large)"));
    const auto size = fromRaw<WidgetSize>(text);
    if (!size)
        fail(QStringLiteral("Unbekannte Größe „%1“: erlaubt sind small, medium und large.").arg(text));
    return *size;
}
}

WidgetCommandLine WidgetCommandLine::parse(const QStringList& arguments)
{
    WidgetCommandLine line;
    // Asking for help is never an error, whatever stands beside it.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        // The other arguments stay unread, so size, preview and output keep their defaults.
        line.mode = Mode::help;
        return line;
    }
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        const QString argument = arguments[at];
        if (argument == QLatin1String("--preview")) {
            line.preview = true;
        } else if (argument == QLatin1String("--size") && line.mode != Mode::render) {
            // A repeated --size is accepted and the last one counts.
            line.size = sizeOf(arguments, at, argument);
        } else if (argument == QLatin1String("--render") && !line.size) {
            // This branch needs an unset size, so a --render after --size or after another
            // --render ends in the combination error below. For "--render small a.png" the index
            // goes from 0 to 1 for the size and 2 for the file, and the loop continues at 3.
            line.mode = Mode::render;
            line.size = sizeOf(arguments, at, argument);
            line.output = valueOf(arguments, at, argument, QStringLiteral("die Bilddatei (.png)"));
        } else if (argument == QLatin1String("--size") || argument == QLatin1String("--render")) {
            fail(QStringLiteral("--size und --render gehen nicht zusammen."));
        } else {
            fail(QStringLiteral("Unbekannte Angabe „%1“.").arg(argument));
        }
    }
    return line;
}

QString WidgetCommandLine::help()
{
    return QStringLiteral(
        "Aufruf: nubrik-widget [--size small|medium|large] [--preview]\n"
        "        nubrik-widget --render small|medium|large <datei.png> [--preview]\n"
        "\n"
        "Das Desktop-Widget von NUBRIK zeigt, was auf dich wartet, welche Agenten im\n"
        "Hintergrund laufen und wie voll die Limits von Claude und Codex sind. Es liest\n"
        "~/.nubrik2/widget.json, die Datei, die NUBRIK schreibt; ein Klick öffnet NUBRIK.\n"
        "\n"
        "  --size GRÖSSE      klein (small), mittel (medium) oder groß (large); ohne Angabe\n"
        "                     die zuletzt gewählte Größe\n"
        "  --preview          zeigt das eingebaute Beispiel statt der Datei\n"
        "  --render GRÖSSE DATEI\n"
        "                     zeichnet das Widget einmal in doppelter Auflösung als PNG in\n"
        "                     DATEI und endet (auch ohne Anzeige)\n"
        "  --help             zeigt diese Hilfe\n"
        "\n"
        "Auf dem Desktop: mit der linken Maustaste ziehen verschiebt das Widget, ein\n"
        "Rechtsklick wählt die Größe, öffnet NUBRIK oder schließt das Widget.\n");
}
