#include "TestEnv.h"
#include "TestRegistry.h"
#ifndef NUBRIK_NO_SCREENS
#include "app/modules/MediaModule.h"
#include "app/modules/PreviewModule.h"
#endif
#include "core/StallGuard.h"

#include <QApplication>
#include <QTest>
#include <cstdio>

std::vector<TestRegistry::Factory>& TestRegistry::factories()
{
    static std::vector<Factory> list;
    return list;
}

int TestRegistry::add(Factory factory)
{
    factories().push_back(std::move(factory));
    return int(factories().size());
}

// `test_<folder> [TestClass] [Qt Test options and functions]`: with a class name first, only
// that class runs and the rest of the arguments go to it.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TestEnv::freshHome();
#ifndef NUBRIK_NO_SCREENS
    // The modules the app loads on first use are linked in here.
    PreviewModule::install();
    MediaModule::install();
#endif
    QApplication app(argc, argv);
    // A test that blocks the main thread says where in its log.
    StallGuard::install();
    const bool oneClass = argc > 1 && argv[1][0] != '-';
    QStringList arguments = app.arguments();
    if (oneClass)
        arguments.removeAt(1);
    int failures = 0;
    bool found = !oneClass;
    for (const auto& factory : TestRegistry::factories()) {
        TestEnv::freshHome();
        auto test = factory();
        if (oneClass && qstrcmp(test->metaObject()->className(), argv[1]) != 0)
            continue;
        found = true;
        failures += QTest::qExec(test.get(), arguments);
    }
    if (!found)
        std::fprintf(stderr, "No test class %s here\n", argv[1]);
    return failures == 0 && found ? 0 : 1;
}
