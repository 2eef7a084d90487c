#pragma once
#include "TestEnv.h"
#include "funnel/model/FunnelDraft.h"

#include <QObject>

// A test class whose drafts never reach a file: every test in a fresh home, saving off.
class DraftTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        FunnelDraft::persist = false;
    }
    void cleanupTestCase() { FunnelDraft::persist = true; }
};
