#include "TestEnv.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QTest>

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

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TestEnv::freshHome();
    QApplication app(argc, argv);
    int failures = 0;
    for (const auto& factory : TestRegistry::factories()) {
        TestEnv::freshHome();
        auto test = factory();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
