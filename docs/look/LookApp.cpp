#include "LookApp.h"
#include "app/Brand.h"
#include "app/views/BrandStyle.h"

LookApp::Environment::Environment(const QTemporaryDir& home)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(name, home.path().toUtf8());
}

LookApp::LookApp(int& argc, char** argv)
    : environment(homeDir)
    , app(argc, argv)
    , outDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/look"))
{
    Brand::registerFonts();
    BrandStyle::applyApplication();
}
