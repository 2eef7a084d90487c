#pragma once
#include <QList>

// The self test started with "--selftest": a title line, then the sections in their fixed
// order, each printing its title and one line per check. Sections of subsystems not built
// yet have no body and are passed over; their place in the order is kept.
namespace SelfTestSuite {

struct Section {
    int number;
    const char* title;
    void (*body)(); // nothing while the section is not built
};
const QList<Section>& sections();

// Runs the sections; ending the process is the caller's (`SelfTest::finish`).
void run();

}
