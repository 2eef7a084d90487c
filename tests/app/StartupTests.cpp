#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {
const QString kExecutable = QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik");

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Sends one raw request; the answer, or nothing when no server took the connection.
QByteArray exchange(quint16 port, const QByteArray& raw)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(1000))
        return {};
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    socket.write(raw);
    if (socket.state() != QAbstractSocket::UnconnectedState)
        closed.wait(5000);
    return socket.readAll();
}
}

// The nubrik executable, started in the test's temporary home.
class StartupTests : public QObject {
    Q_OBJECT

    static void startNubrik(QProcess& process, quint16 port)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NUBRIK2_PORT"), QString::number(port));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(kExecutable, {});
    }

private slots:
    void listensOnThePortItIsGiven()
    {
        const quint16 port = freePort();
        QProcess nubrik;
        startNubrik(nubrik, port);
        QVERIFY(nubrik.waitForStarted());
        const QByteArray pong = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\nConnection: close\r\n\r\n{\"ok\":true}";
        QTRY_COMPARE_WITH_TIMEOUT(exchange(port, "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), pong, 20000);

        const QByteArray token = AppHome::token().toUtf8(); // the file nubrik made in this home
        QCOMPARE(token.size(), 64);
        QCOMPARE(exchange(port, "POST /hook HTTP/1.1\r\nX-Nubrik-Token: " + token + "\r\nContent-Length: 2\r\n\r\n{}"),
                 QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
        nubrik.kill();
        nubrik.waitForFinished();
    }

    void busyPortIsReportedAndEndsTheProcess()
    {
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
        QProcess nubrik;
        startNubrik(nubrik, occupant.serverPort());
        QVERIFY(nubrik.waitForFinished(20000));
        QVERIFY(nubrik.exitCode() != 0);
        const QString errors = QString::fromUtf8(nubrik.readAllStandardError());
        QVERIFY2(errors.contains(QStringLiteral("NUBRIK konnte Port %1 nicht öffnen\nLäuft NUBRIK schon? ").arg(occupant.serverPort())),
                 qPrintable(errors));
    }
};

NUBRIK_TEST(StartupTests);
#include "StartupTests.moc"
