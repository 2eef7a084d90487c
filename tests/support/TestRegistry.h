#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Lets one test executable hold many QTest classes: each file registers its class,
// the shared main runs them all in a fresh home folder.
class TestRegistry {
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;
    static std::vector<Factory>& factories();
    static int add(Factory factory);
};

#define NUBRIK_TEST(Class)                                                                  \
    static const int nubrikTestRegistered_##Class =                                         \
        TestRegistry::add([] { return std::unique_ptr<QObject>(new Class); })
