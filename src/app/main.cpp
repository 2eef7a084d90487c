#include "agents/views/NewSessionAlert.h"
#include "core/AppHome.h"
#include "platform/AppIdentity.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nubrik"));
    QApplication::setOrganizationName(QStringLiteral("nubrik2"));
    QApplication::setQuitOnLastWindowClosed(false);
    AppIdentity::markAsApp();

    // The hook token must exist before any agent script can call in.
    AppHome::token();
    NewSessionAlert::install();
    return app.exec();
}
