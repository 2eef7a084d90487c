#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// Counts and prints the checks of a diagnostic run: one line per check, two spaces, "✓" or
// "✗", a space and the text, and at the end the summary. Every line goes to the sink as it
// is made, so a run that hangs still shows how far it got.
class CheckTally {
public:
    using Sink = std::function<void(const QByteArray& line)>;

    // Writes to standard output, flushed line by line.
    CheckTally();
    explicit CheckTally(Sink sink);

    void check(bool passed, const QString& text);
    // A title line, alone on its line.
    void title(const QString& text);

    qint64 passes() const { return passed; }
    qint64 failures() const { return failed; }
    // "Alles grün: <n> Prüfungen." or "<f> von <n> Prüfungen fehlgeschlagen."
    QString summary() const;
    int exitStatus() const { return failed == 0 ? 0 : 1; }

private:
    void print(const QString& line);

    Sink sink;
    qint64 passed = 0;
    qint64 failed = 0;
};
