#include "RunningApp.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include <QRegularExpression>

// The app at rest maps neither the web engine nor Qt Multimedia (nor Qt Quick, which the web
// engine brings): the preview and the scan videos are modules it loads on first use.
class IdleLibrariesTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    void listeningAppMapsNoWebEngineNorMultimedia()
    {
        RunningApp app;
        QVERIFY(app.start());
        QFile maps(QStringLiteral("/proc/%1/maps").arg(app.process.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QString mapped = QString::fromLocal8Bit(maps.readAll());
        QVERIFY(mapped.contains(QStringLiteral("libQt6Widgets")));
        static const QRegularExpression heavy(QStringLiteral("\\S*(webengine|multimedia|quick|qml)\\S*"),
                                              QRegularExpression::CaseInsensitiveOption);
        QCOMPARE(heavy.match(mapped).captured(), QString());
    }
};

NUBRIK_TEST(IdleLibrariesTests);
#include "IdleLibrariesTests.moc"
