#pragma once
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QTemporaryDir>

// What every look program starts with: offscreen, a home folder of its own (the pictures'
// settings, projects and runs never touch the user's), the modules the app loads on first use
// installed, the brand's fonts and style.
class LookApp {
public:
    LookApp(int& argc, char** argv);

    // Where the pictures go: the first argument, else docs/look.
    const QDir& out() const { return outDir; }
    QString home() const { return homeDir.path(); }

    // Shows `widget`, draws it at twice its size over `background` into `name` in out(); says
    // on standard error when the file cannot be written.
    static bool save(QWidget& widget, const QDir& out, const QString& name, const QColor& background);
    bool save(QWidget& widget, const QString& name) const;
    // How high saveFramed makes its frame. A window's adjustSize keeps within two thirds of
    // the screen and takes the height for the width its layout prefers, so the pictures of
    // wrapped texts ask for the height at their own width.
    enum class Height {
        adjusted,    // as adjustSize makes it
        forWidth,    // the layout's height for the frame's width
        atLeastHint, // that height, but no less than the size hint
    };
    // Puts `content` in a frame with the pictures' margins, `width` wide and `height` high, and
    // saves the frame as `name`.
    bool saveFramed(QWidget* content, int width, Height height, const QString& name) const;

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
