#pragma once
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

// What every look program starts with: offscreen, a home folder of its own (the pictures'
// settings, projects and runs never touch the user's), the brand's fonts and style.
class LookApp {
public:
    LookApp(int& argc, char** argv);

    // Where the pictures go: the first argument, else docs/look.
    const QDir& out() const { return outDir; }
    QString home() const { return homeDir.path(); }

private:
    // Set before the application object exists, which reads them.
    struct Environment {
        explicit Environment(const QTemporaryDir& home);
    };

    QTemporaryDir homeDir;
    Environment environment;
    QApplication app;
    QDir outDir;
};
