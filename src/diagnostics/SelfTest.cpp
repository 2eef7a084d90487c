/*
 * Runs checks on the main thread and counts their results in one tally that lives as long as the
 * process. Waiting is done by turning the event loop in short slices, so timers and sockets on
 * this thread keep working while a request or a condition is pending. The ways out meet in `end`,
 * which flushes pending saves and the output before it leaves without unwinding. `runIfRequested`
 * picks a mode from the arguments; for the suite it runs the sections and then `finish`, so
 * control does not come back.
 */
#include "SelfTest.h"
#include "CodexHooksTest.h"
#include "DiagnosticModes.h"
#include "FunnelHackTest.h"
#include "FunnelModes.h"
#include "NotchTest.h"
#include "SelfTestSuite.h"
#include "core/Defaults.h"
#include "core/SerialWriter.h"
#include "platform/DesktopNotifier.h"
#include "sessions/Store.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {
// The condition of a wait is looked at between slices, so a wait notices a change, or its own
// deadline, up to about one slice late.
constexpr int kSliceMs = 20;
constexpr int kRequestLimitMs = 5000;

void runEventLoopSlice()
{
    // A slice is not cut short when the awaited thing happens inside it; the timer alone ends the
    // loop.
    QEventLoop loop;
    QTimer::singleShot(kSliceMs, &loop, &QEventLoop::quit);
    loop.exec();
}

QString utf8OrEmpty(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    // One invalid sequence empties the whole text, so a half-decoded body cannot pass for an
    // answer.
    return decoder.hasError() ? QString() : text;
}

QNetworkAccessManager& network()
{
    static QNetworkAccessManager* manager = [] {
        auto* made = new QNetworkAccessManager; // lives until the process ends
        made->setProxy(QNetworkProxy::NoProxy);
        return made;
    }();
    return *manager;
}
}

CheckTally& SelfTest::tally()
{
    static CheckTally counts;
    return counts;
}

void SelfTest::check(bool passed, const QString& text)
{
    tally().check(passed, text);
}

void SelfTest::title(const QString& text)
{
    tally().title(text);
}

void SelfTest::finish()
{
    tally().title(tally().summary());
    end(tally().exitStatus());
}

void SelfTest::end(int status)
{
    // Whatever a check had saved lands before the process goes.
    SerialWriter::shared().flush();
    Defaults::shared().flush();
    // `_Exit` does not promise to flush stdio, so check lines still buffered for a pipe could be
    // lost without this.
    std::fflush(stdout);
    std::_Exit(status);
}

SelfTest::Reply SelfTest::request(quint16 port, const QString& method, const QString& path,
                                  const QMap<QString, QString>& headers, const QString& body)
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setTransferTimeout(kRequestLimitMs);
    for (auto it = headers.begin(); it != headers.end(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    const QByteArray bytes = method == QLatin1String("POST") ? body.toUtf8() : QByteArray();
    QNetworkReply* reply = network().sendCustomRequest(request, method.toUtf8(), bytes);

    // The same 5000 ms limit the transfer and this wait; a reply still open afterwards is aborted
    // and the default answer of -1 stays.
    spin(kRequestLimitMs / 1000.0, [reply] { return reply->isFinished(); });
    Reply answer;
    if (reply->isFinished()) {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A rejection such as 401 still carries its status and body; the attribute is missing when
        // no HTTP response came, as with a refused connection.
        answer.status = status.isValid() ? status.toInt() : -1;
        answer.text = answer.status < 0 ? QString() : utf8OrEmpty(reply->readAll());
    } else {
        reply->abort();
    }
    reply->deleteLater();
    return answer;
}

void SelfTest::spin(double seconds, const std::function<bool()>& until)
{
    // The condition is asked before the deadline, so even 0 seconds tests it once and a success
    // during the last slice still counts.
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    while (!until() && !deadline.hasExpired())
        runEventLoopSlice();
}

std::optional<QString> SelfTest::hook(QJsonObject payload)
{
    payload.insert(QStringLiteral("_path"), QStringLiteral("/hook"));
    payload.insert(QStringLiteral("_agent"), QStringLiteral("codex"));
    // A permission request replies after this returns: the kept text must outlive the call.
    auto kept = std::make_shared<std::optional<QString>>();
    Store::shared().handle(payload, [kept](const QString& body) { *kept = body; });
    // Copies what has arrived by now: an empty body gives an empty string, which differs from
    // nothing, the sign that no reply came.
    return *kept;
}

bool SelfTest::runIfRequested(const QStringList& arguments)
{
    using DiagnosticModes::Mode;
    const std::optional<Mode> mode = DiagnosticModes::select(arguments, DiagnosticModes::built());
    const QStringList values = mode ? DiagnosticModes::values(arguments, *mode).value_or(QStringList()) : QStringList();
    if (mode == Mode::codexHooksTest)
        CodexHooksTest::run(values.value(0));
    if (mode == Mode::notchTest)
        NotchTest::run();
    if (mode == Mode::funnelHackTest)
        FunnelHackTest::run(values.value(0), values.value(1));
    if (mode && FunnelModes::inGroup(*mode))
        FunnelModes::run(*mode, arguments);
    // No mode at all also differs from `selfTest` and gives false, as does a mode above whose run
    // returned.
    if (mode != Mode::selfTest)
        return false;
    DesktopNotifier::silence(); // test tasks and runs never reach the user's desktop
    SelfTestSuite::run();
    finish();
}
