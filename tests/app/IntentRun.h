/*
 * Runs the built executable to its end with the given intent arguments and collects exit code and
 * trimmed output.
 */
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// One `nubrik --intent …` call as a script makes it: its exit status and what it printed.
struct IntentRun {
    // Stays -1, with both texts empty, when the process fails to start or is not done within 30 s.
    int status = -1;
    QString out;
    QString err;

    static IntentRun call(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Lets the call run without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik"), QStringList{"--intent"} + arguments);
        if (!process.waitForFinished(30000))
            return {};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(process.readAllStandardError()).trimmed()};
    }
};
