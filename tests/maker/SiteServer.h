#pragma once
#include "LoopbackServer.h"

// Defined beside the site address; only tests may move it.
void setMakerSiteAddressForTests(const QString& address);

// The maker's site on a free loopback port: answers each path from `answers` (404 for others)
// and records what was asked. Points the site address at itself while it lives.
class SiteServer : public LoopbackServer {
public:
    SiteServer() { setMakerSiteAddressForTests(address()); }
    ~SiteServer() { setMakerSiteAddressForTests(QStringLiteral(NUBRIK_SITE_URL)); }
};
