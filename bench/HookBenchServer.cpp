// A hook server whose handler answers at once, except that it keeps every
// "PermissionRequest" waiting, as a permission request waits for the user.
#include "sessions/HookServer.h"
#include "core/NubrikError.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<HookServer::Reply> waiting;
    HookServer server(HookServer::port());
    server.setOnHook([&](const QJsonObject& request, const HookServer::Reply& reply) {
        if (request.value(QStringLiteral("hook_event_name")).toString() == QLatin1String("PermissionRequest"))
            waiting.append(reply);
        else
            reply(QString());
    });
    try {
        server.start();
    } catch (const NubrikError& error) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error.message));
        return 1;
    }
    return app.exec();
}
