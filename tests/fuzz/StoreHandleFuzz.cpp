// Any requests, one JSON object a line, as the hook server hands them to the live store,
// then a fixed session's ordinary life. The store never crashes, answers every request
// exactly once (a permission request when it is handed back), and whatever came before,
// the ordinary events still do what they always do.
#include "FuzzCheck.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

namespace {
const QString kProbe = QStringLiteral("sonde-5f3c9a1e");

// The "/api" actions start agents and runs: they are not what this target is about.
class NoActions : public ProjectServices {
public:
    void api(const QJsonObject&, const std::function<void(const QString&)>& answer) override
    {
        answer(QStringLiteral("{}"));
    }
};

struct Replies {
    std::shared_ptr<QList<int>> counts = std::make_shared<QList<int>>();

    Store::Reply next()
    {
        counts->append(0);
        return [counts = counts, index = counts->size() - 1](const QString&) { ++(*counts)[index]; };
    }
    bool eachAtMostOnce() const
    {
        return std::all_of(counts->begin(), counts->end(), [](int count) { return count <= 1; });
    }
    bool eachOnce() const
    {
        return std::all_of(counts->begin(), counts->end(), [](int count) { return count == 1; });
    }
};

// "_path" is the one key the server always sets; everything else may come from the body.
QJsonObject asServed(QJsonObject request)
{
    const QString path = request.value(QLatin1String("_path")).toString();
    if (!path.startsWith(QLatin1String("/hook")) && !path.startsWith(QLatin1String("/status")))
        request.insert(QLatin1String("_path"), QStringLiteral("/hook"));
    return request;
}

QJsonObject probe(const char* event, QJsonObject more = {})
{
    more.insert(QLatin1String("_path"), QStringLiteral("/hook"));
    more.insert(QLatin1String("_agent"), QStringLiteral("claude"));
    more.insert(QLatin1String("session_id"), kProbe);
    more.insert(QLatin1String("cwd"), QStringLiteral("/tmp/sonde"));
    more.insert(QLatin1String("hook_event_name"), QLatin1String(event));
    return more;
}

// The fixed session through start, prompt, stop and end.
void ordinaryLife(Store& store, Replies& replies)
{
    store.handle(probe("SessionStart"), replies.next());
    FUZZ_CHECK(store.sessions().contains(kProbe));
    store.handle(probe("UserPromptSubmit", {{"prompt", "Weiter"}}), replies.next());
    FUZZ_CHECK(store.sessions().value(kProbe)->state == SessionState::working);
    store.handle(probe("Stop", {{"last_assistant_message", "Fertig."}}), replies.next());
    FUZZ_CHECK(store.sessions().value(kProbe)->state == SessionState::idle);
    FUZZ_CHECK(store.sessions().value(kProbe)->lastMessage == QStringLiteral("Fertig."));
    store.handle(probe("SessionEnd"), replies.next());
    FUZZ_CHECK(store.sessions().value(kProbe)->state == SessionState::ended);
    FUZZ_CHECK(replies.eachAtMostOnce());
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("CODEX_HOME", (home.path() + QStringLiteral("/codex")).toUtf8());
    new QCoreApplication(*argc, *argv);
    ProjectStore::persist = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    Replies replies;
    {
        Store store;
        store.setNotifier([](const QString&, const QString&, DesktopNotifier::Sound) {});
        store.setProjectServices(std::make_unique<NoActions>());
        for (const QByteArray& line : input.split('\n')) {
            const QJsonDocument document = QJsonDocument::fromJson(line);
            if (document.isObject())
                store.handle(asServed(document.object()), replies.next());
            FUZZ_CHECK(replies.eachAtMostOnce());
        }
        QCoreApplication::processEvents();
        ordinaryLife(store, replies);
        store.handBackAll();
        FUZZ_CHECK(store.approvals().isEmpty());
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FUZZ_CHECK(replies.eachOnce());
    return 0;
}
