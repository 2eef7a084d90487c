/*
 * Feeds status-line reports to a store and compares both the one-line text it answers and the
 * values it keeps: limits for the whole account, and model, context and cost by session id. The
 * text joins its parts with a dot separator and leaves out a part whose value is missing.
 * Percentages are cut to whole numbers for the text but stored as sent. Every test builds its own
 * StoreKit, so nothing carries over from one to the next.
 */
#include "StoreTestKit.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The path entry marks the object as a status report, as opposed to a hook event or an API
// request. Text that does not parse gives an object with nothing but the path.
QJsonObject report(const QByteArray& json)
{
    QJsonObject object = QJsonDocument::fromJson(json).object();
    object.insert(QStringLiteral("_path"), QStringLiteral("/status"));
    return object;
}

const char* kFirst = R"({"session_id":"s1","cwd":"/tmp/p","model":{"display_name":"Opus 4"},
    "context_window":{"used_percentage":55.2},
    "rate_limits":{"five_hour":{"used_percentage":42.7,"resets_at":1767225600},"seven_day":{"used_percentage":10}}})";
}

// Claude Code's status-line reports: what the store keeps and the text it answers.
class StatusLineTests : public QObject {
    Q_OBJECT

private slots:
    void firstReportAnswersAllFourParts()
    {
        StoreKit kit;
        // Fractions are cut, not rounded: 55.2 becomes 55 and 42.7 becomes 42, while the checks
        // below find 42.7 and 55.2 unchanged in the store.
        QCOMPARE(kit.send(report(kFirst)), QStringList{QStringLiteral("Opus 4 · Kontext 55% · 5h 42% · Woche 10%")});
        const RateLimits& limits = kit.store->limits();
        QCOMPARE(limits.fiveHour, 42.7);
        QCOMPARE(limits.sevenDay, 10.0);
        QCOMPARE(limits.fiveHourReset, QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC));
        QCOMPARE(limits.sevenDayReset, std::nullopt);
        QCOMPARE(kit.store->contextPercent().value("s1"), 55.2);
        QCOMPARE(kit.store->model().value("s1"), QStringLiteral("Opus 4"));
        // The report names a folder, which is enough to create a session that no hook event has
        // announced. It starts idle.
        const AgentSession* session = kit.session(QStringLiteral("s1"));
        QCOMPARE(session->state, SessionState::idle);
        QCOMPARE(session->agent, Agent::claude);
        QCOMPARE(session->cwd, QStringLiteral("/tmp/p"));
    }

    void unchangedWholePercentsKeepTheLimits()
    {
        StoreKit kit;
        kit.send(report(kFirst));
        const QDateTime updated = kit.store->limits().updated;
        QSignalSpy changed(kit.store.get(), &Store::changed);
        // Lets the clock move on, so that a rewritten timestamp would differ from the remembered
        // one.
        QTest::qWait(5);
        kit.send(report(kFirst));
        // 42.9 and 10.4 still cut to 42 and 10, so the whole update is dropped, including the
        // different reset time. Going from 42.7 to 43.0 further down is a smaller step than many,
        // but it reaches a new whole percent and is stored.
        kit.send(report(R"({"rate_limits":{"five_hour":{"used_percentage":42.9,"resets_at":1},"seven_day":{"used_percentage":10.4}}})"));
        QCOMPARE(kit.store->limits().fiveHour, 42.7);
        QCOMPARE(kit.store->limits().updated, updated);
        QCOMPARE(changed.size(), 0);

        kit.send(report(R"({"rate_limits":{"five_hour":{"used_percentage":43.0},"seven_day":{"used_percentage":10}}})"));
        QCOMPARE(kit.store->limits().fiveHour, 43.0);
        QVERIFY(kit.store->limits().updated > updated);
        QCOMPARE(changed.size(), 1);
    }

    void missingWindowReplacesAKnownOne()
    {
        StoreKit kit;
        kit.send(report(kFirst));
        // A valid limits object replaces the old one as a whole, so the absent seven-day window is
        // cleared. A string in its place, or no such key, leaves the stored limits alone, as the
        // two reports after this show.
        QCOMPARE(kit.send(report(R"({"rate_limits":{"five_hour":{"used_percentage":42.1}}})")),
                 QStringList{QStringLiteral("5h 42%")});
        QCOMPARE(kit.store->limits().sevenDay, std::nullopt);
        kit.send(report(R"({"rate_limits":"kaputt"})"));
        kit.send(report(R"({"session_id":"s1"})"));
        QCOMPARE(kit.store->limits().fiveHour, 42.1);
    }

    void otherWaitingSessionsAreCounted()
    {
        StoreKit kit;
        kit.send(report(kFirst));
        kit.event(QStringLiteral("a"), QStringLiteral("PermissionRequest"));
        kit.event(QStringLiteral("b"), QStringLiteral("Notification"), QJsonObject{{"notification_type", "permission_prompt"}});
        kit.event(QStringLiteral("s1"), QStringLiteral("Notification"), QJsonObject{{"notification_type", "permission_prompt"}});
        // Sessions a, b and s1 are all waiting, but the reporting session leaves itself out, which
        // gives 2. The empty report below has no session to leave out and gives 3; its limits come
        // from the store.
        QCOMPARE(kit.send(report(kFirst)), QStringList{QStringLiteral("Opus 4 · Kontext 55% · 5h 42% · Woche 10% · ⚑ 2 warten")});
        QCOMPARE(kit.send(report(R"({})")), QStringList{QStringLiteral("5h 42% · Woche 10% · ⚑ 3 warten")});
    }

    void reportWithoutSessionUpdatesOnlyTheLimits()
    {
        StoreKit kit;
        // Without a session id there is no key to file model and context under, so they are
        // missing from the answer too. The limits need no session and are kept.
        QCOMPARE(kit.send(report(R"({"model":{"display_name":"X"},"context_window":{"used_percentage":5},
                                    "rate_limits":{"seven_day":{"used_percentage":3.5}}})")),
                 QStringList{QStringLiteral("Woche 3%")});
        QVERIFY(kit.store->model().isEmpty());
        QVERIFY(kit.store->contextPercent().isEmpty());
        QVERIFY(kit.store->sessions().isEmpty());
    }

    void costChangesCountInWholeCents()
    {
        StoreKit kit;
        const auto cost = [&](double dollars) {
            kit.send(report(QStringLiteral(R"({"session_id":"s1","cost":{"total_cost_usd":%1}})").arg(dollars, 0, 'f', 3).toUtf8()));
            // The fallback of -99 keeps a missing entry from passing as a cost of 0.
            return kit.store->cost().value("s1", -99);
        };
        QCOMPARE(cost(0), 0.0); // the first report is always stored
        QCOMPARE(cost(1.0), 1.0);
        // Costs are compared by rounded cents, unlike the percentages. 1.005 is slightly less than
        // that as a double and counts as 100 cents, so 1.0 stays; 1.006 counts as 101, the same as
        // the stored 1.01.
        QCOMPARE(cost(1.005), 1.0);
        QCOMPARE(cost(1.01), 1.01);
        QCOMPARE(cost(1.006), 1.01); // the same whole cent
    }

    void unknownSessionWithoutFolderKeepsItsValues()
    {
        StoreKit kit;
        // No folder means no session object, yet the values are still stored under the id and used
        // for the answer.
        QCOMPARE(kit.send(report(R"({"session_id":"x","model":{"display_name":"Sonnet"},"context_window":{"used_percentage":7.9},
                                    "cost":{"total_cost_usd":0.5}})")),
                 QStringList{QStringLiteral("Sonnet · Kontext 7%")});
        QVERIFY(kit.store->sessions().isEmpty());
        QCOMPARE(kit.store->cost().value("x"), 0.5);
    }

    void reportNeverChangesAKnownSessionsState()
    {
        StoreKit kit;
        kit.event(QStringLiteral("s1"), QStringLiteral("UserPromptSubmit"));
        kit.send(report(kFirst));
        QCOMPARE(kit.session(QStringLiteral("s1"))->state, SessionState::working);
        // The report says /tmp/p, but a session that already exists keeps the folder from its hook
        // events.
        QCOMPARE(kit.session(QStringLiteral("s1"))->cwd, QStringLiteral("/tmp/projekt"));
    }

    void nothingUsableAnswersEmpty()
    {
        StoreKit kit;
        // Values of the wrong JSON type count as absent: a string for the model object, a quoted
        // number, a null cost. The answer is then one empty string, not an empty list.
        QCOMPARE(kit.send(report(R"({"session_id":"s1","model":"Opus","context_window":{"used_percentage":"55"},
                                    "cost":{"total_cost_usd":null}})")),
                 QStringList{QString()});
        QVERIFY(kit.store->model().isEmpty() && kit.store->contextPercent().isEmpty() && kit.store->cost().isEmpty());
    }

    void percentagesAreWholeAndBounded_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("fraction") << QByteArray("42.9") << QStringLiteral("42");
        QTest::newRow("small negative") << QByteArray("-0.5") << QStringLiteral("0");
        // There is no cap at 100. The bound concerns the integer conversion: 1e300 does not fit
        // into 64 bits, so it is held at 9000000000000000000, just inside the range. Cutting goes
        // towards zero, so -0.5 gives 0 and not -1.
        QTest::newRow("over a hundred") << QByteArray("130") << QStringLiteral("130");
        QTest::newRow("huge") << QByteArray("1e300") << QStringLiteral("9000000000000000000");
        QTest::newRow("huge negative") << QByteArray("-1e300") << QStringLiteral("-9000000000000000000");
    }

    void percentagesAreWholeAndBounded()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        StoreKit kit;
        // The same number goes into the context and the five-hour window, so one row covers both
        // parts of the text.
        const QByteArray json = R"({"session_id":"s1","context_window":{"used_percentage":)" + value
            + R"(},"rate_limits":{"five_hour":{"used_percentage":)" + value + "}}}";
        QCOMPARE(kit.send(report(json)), QStringList{QStringLiteral("Kontext %1% · 5h %1%").arg(text)});
    }
};

NUBRIK_TEST(StatusLineTests);
#include "StatusLineTests.moc"
