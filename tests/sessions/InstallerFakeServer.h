#pragma once
#include "LoopbackServer.h"

// A stand-in for Nubrik's hook server on a free loopback port: records every request and
// answers each with `reply`.
class InstallerFakeServer : public LoopbackServer {
public:
    InstallerFakeServer()
        : LoopbackServer([this](const Request&) { return Answer{200, reply}; })
    {
    }

    QByteArray reply;
};
