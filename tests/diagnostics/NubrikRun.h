#pragma once
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// Runs the `nubrik` executable of this build offscreen, with the test's environment plus
// `changes` (a null QString removes the variable), and gives its exit status and output lines.
struct NubrikRun {
    int status = -1; // -1: it did not end in time or crashed
    QStringList lines;
    QString errors;

    static QString executable() { return QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik"); }

    static NubrikRun start(const QStringList& arguments, const QHash<QString, QString>& changes = {}, int limitMs = 120000)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (it.value().isNull())
                environment.remove(it.key());
            else
                environment.insert(it.key(), it.value());
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(executable(), arguments);
        NubrikRun run;
        if (!process.waitForFinished(limitMs)) {
            process.kill();
            process.waitForFinished();
        } else if (process.exitStatus() == QProcess::NormalExit) {
            run.status = process.exitCode();
        }
        run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        run.errors = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // The output and error output, for a failure message.
    QByteArray report() const { return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + errors).toUtf8(); }
};
