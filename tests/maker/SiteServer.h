#pragma once
#include "LoopbackServer.h"

// Defined beside the site address; only tests may move it.
void setMakerSiteAddressForTests(const QString& address);

// The maker's site on a free loopback port: answers each path with its set status and body
// (404 for others) and records what was asked. Points the site address at itself while it lives.
class SiteServer : public LoopbackServer {
public:
    SiteServer()
        : LoopbackServer([this](const Request& request) { return answers.value(request.path, Answer{404, "nicht da"}); })
    {
        setMakerSiteAddressForTests(address());
    }
    ~SiteServer() { setMakerSiteAddressForTests(QStringLiteral(NUBRIK_SITE_URL)); }

    int count(const QByteArray& path) const
    {
        int n = 0;
        for (const Request& request : requests)
            n += request.path == path;
        return n;
    }

    QMap<QByteArray, Answer> answers;
};
