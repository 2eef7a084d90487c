#pragma once
#include <QByteArray>
#include <QSet>
#include <QtGlobal>

// While it lives, a process orphaned anywhere below this test process comes to it instead of
// to init (a child subreaper). When it goes, every process started below this one since, a
// daemon that left its parent included, is killed and reaped, so nothing a test started
// outlives it. Make it before the QProcess objects of the test, so they reap their own first.
class ProcessSweep {
public:
    ProcessSweep();
    ~ProcessSweep();
    ProcessSweep(const ProcessSweep&) = delete;
    ProcessSweep& operator=(const ProcessSweep&) = delete;

private:
    // Those below this process that were there before, with their start times.
    QSet<QByteArray> before;
};
