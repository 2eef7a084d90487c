/*
 * Follows a notification along two stretches: from Store to the callback set with setNotifier, and
 * from DesktopNotifier over D-Bus to the service that shows it. The D-Bus tests share one private
 * bus, on which each registers a fake service and collects the notices it receives. A bus name has
 * one owner at a time, so the data-driven tests give the service name back before the next row
 * runs. Delivery over the bus needs the event loop and is waited for, while the store calls its
 * callback directly and can be checked at once.
 */
#include "FakeNotificationService.h"
#include "PrivateBus.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppEvents.h"
#include "platform/DesktopNotifier.h"
#include "sessions/Store.h"

#include <QTest>

// Test data columns hold their values as meta types, so the enum has to be one.
Q_DECLARE_METATYPE(DesktopNotifier::Sound)

// Desktop notifications, checked against a stand-in service on a bus of the test's own.
class NotificationTests : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateBus> bus;

private slots:
    void initTestCase() { bus = std::make_unique<PrivateBus>(); }

    // A skip in initTestCase would also silence every later class of this executable (Qt 6.4),
    // so a missing dbus-daemon skips each test instead.
    void init()
    {
        // An empty address is the sign that no bus could be started.
        if (bus->address().isEmpty())
            QSKIP("dbus-daemon fehlt: keine Prüfung über D-Bus");
    }

    void cleanupTestCase() { bus.reset(); }

    void postsSummaryBodyAndUrgency_data()
    {
        QTest::addColumn<DesktopNotifier::Sound>("sound");
        QTest::addColumn<int>("urgency");
        QTest::addColumn<bool>("silent");
        QTest::newRow("urgent sound") << DesktopNotifier::Sound::critical << 2 << false;
        QTest::newRow("usual sound") << DesktopNotifier::Sound::normal << 1 << false;
        // Silence travels in a hint of its own: the urgency stays at 1, as for the usual sound,
        // and does not drop to 0.
        QTest::newRow("no sound") << DesktopNotifier::Sound::silent << 1 << true;
    }

    void postsSummaryBodyAndUrgency()
    {
        QFETCH(DesktopNotifier::Sound, sound);
        QFETCH(int, urgency);
        QFETCH(bool, silent);
        // Qt keeps D-Bus connections by name, so the row's tag gives each row connections of its
        // own.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        FakeNotificationService service;
        QDBusConnection serviceSide = bus->connect(QStringLiteral("service ") + tag);
        QVERIFY(service.registerOn(serviceSide));

        // The notifier is a temporary and gone at the end of this statement, before the test
        // starts to wait, so the message must go out without it.
        DesktopNotifier(bus->connect(QStringLiteral("app ") + tag)).post(QStringLiteral("p: Freigabe nötig"),
                                                                        QStringLiteral("Bash – ls /tmp"), sound);
        QTRY_COMPARE_WITH_TIMEOUT(service.notices.size(), 1, 10000);
        const FakeNotificationService::Notice notice = service.notices.first();
        QCOMPARE(notice.appName, QStringLiteral("NUBRIK"));
        QCOMPARE(notice.summary, QStringLiteral("p: Freigabe nötig"));
        QCOMPARE(notice.body, QStringLiteral("Bash – ls /tmp"));
        // A hint that was not sent reads as an invalid QVariant. A missing urgency would therefore
        // give 0 and fail every row, while a missing suppress-sound counts as false and suits the
        // rows with sound.
        QCOMPARE(notice.hints.value(QStringLiteral("urgency")).toInt(), urgency);
        QCOMPARE(notice.hints.value(QStringLiteral("suppress-sound")).toBool(), silent);
        serviceSide.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("service ") + tag);
    }

    void markupIsEscapedOnlyForServicesThatReadIt_data()
    {
        QTest::addColumn<bool>("readsMarkup");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain service") << false << QStringLiteral("cat <a href=\"x\">a & b</a>");
        // Ampersand, angle brackets and quotes all become entities, so a service that reads markup
        // shows the same text as the plain one and no link.
        QTest::newRow("markup service") << true << QStringLiteral("cat &lt;a href=&quot;x&quot;&gt;a &amp; b&lt;/a&gt;");
    }

    void markupIsEscapedOnlyForServicesThatReadIt()
    {
        QFETCH(bool, readsMarkup);
        QFETCH(QString, shown);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        FakeNotificationService service;
        // Has to be set before the service is registered, so that the notifier cannot meet it with
        // the wrong capabilities.
        if (readsMarkup)
            service.capabilities << QStringLiteral("body-markup");
        QDBusConnection serviceSide = bus->connect(QStringLiteral("markup service ") + tag);
        QVERIFY(service.registerOn(serviceSide));
        DesktopNotifier notifier(bus->connect(QStringLiteral("markup app ") + tag));
        notifier.post(QStringLiteral("<b>p</b>"), QStringLiteral("cat <a href=\"x\">a & b</a>"), DesktopNotifier::Sound::normal);
        // Posted without waiting for the first, so the two must both arrive and keep their order.
        notifier.post(QStringLiteral("zwei"), QStringLiteral("<i>"), DesktopNotifier::Sound::normal);
        QTRY_COMPARE_WITH_TIMEOUT(service.notices.size(), 2, 10000);
        QCOMPARE(service.notices.first().summary, QStringLiteral("<b>p</b>")); // summaries are never markup
        QCOMPARE(service.notices.first().body, shown);
        QCOMPARE(service.notices.at(1).summary, QStringLiteral("zwei"));
        serviceSide.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("markup service ") + tag);
    }

    void withoutServiceOrBusNothingHappens()
    {
        // This connection reaches a bus on which nobody owns the notification name; the one below
        // was never opened at all. Neither post may crash or block.
        DesktopNotifier lonely(bus->connect(QStringLiteral("lonely")));
        lonely.post(QStringLiteral("T"), QStringLiteral("B"), DesktopNotifier::Sound::critical);
        DesktopNotifier(QDBusConnection(QStringLiteral("never connected")))
            .post(QStringLiteral("T"), QStringLiteral("B"), DesktopNotifier::Sound::normal);
        QTest::qWait(300);
        // A service that appears afterwards sees nothing left over, and then the next one.
        FakeNotificationService service;
        QVERIFY(service.registerOn(bus->connect(QStringLiteral("late service"))));
        // Leftover messages would need time to arrive; without this wait the empty list would
        // prove nothing.
        QTest::qWait(300);
        QVERIFY(service.notices.isEmpty());
        // The same notifier failed before, and that failure must not keep it from reaching the
        // service now.
        lonely.post(QStringLiteral("Jetzt"), QStringLiteral("da"), DesktopNotifier::Sound::normal);
        QTRY_COMPARE_WITH_TIMEOUT(service.notices.size(), 1, 10000);
        QCOMPARE(service.notices.first().summary, QStringLiteral("Jetzt"));
    }
};

// What the store hands to the notification layer.
class NotificationStoreTests : public QObject {
    Q_OBJECT

    struct Posted {
        // The fields stand in the order of the callback's arguments, which the brace lists in the
        // tests rely on.
        QString title;
        QString body;
        DesktopNotifier::Sound sound;
    };

private slots:
    void init() { TestEnv::freshHome(); } // each store reads its own settings

    void soundFollowsTheSettingAndTheRequest_data()
    {
        QTest::addColumn<bool>("soundsOn");
        QTest::addColumn<bool>("urgent");
        QTest::addColumn<DesktopNotifier::Sound>("sound");
        QTest::newRow("urgent") << true << true << DesktopNotifier::Sound::critical;
        QTest::newRow("usual") << true << false << DesktopNotifier::Sound::normal;
        // Switching sounds off outranks urgency: an urgent request then gives silent, not
        // critical.
        QTest::newRow("sounds off, urgent") << false << true << DesktopNotifier::Sound::silent;
        QTest::newRow("sounds off") << false << false << DesktopNotifier::Sound::silent;
    }

    void soundFollowsTheSettingAndTheRequest()
    {
        QFETCH(bool, soundsOn);
        QFETCH(bool, urgent);
        QFETCH(DesktopNotifier::Sound, sound);
        Store store;
        QList<Posted> posted;
        store.setNotifier([&](const QString& title, const QString& body, DesktopNotifier::Sound level) {
            posted.append({title, body, level});
        });
        store.setSoundsOn(soundsOn);
        store.notify(QStringLiteral("Titel"), QStringLiteral("Text"), urgent);
        // There is no waiting here, so notify must have called the callback before it returned,
        // and exactly once.
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().sound, sound);
    }

    void userNoticesBecomeNotifications()
    {
        Store store;
        QList<Posted> posted;
        store.setNotifier([&](const QString& title, const QString& body, DesktopNotifier::Sound level) {
            posted.append({title, body, level});
        });
        // Nothing connects the signal in this test, so constructing a Store is enough to have it
        // listen.
        Q_EMIT AppEvents::shared().userNotice(QStringLiteral("Aufgabe fertig"), QStringLiteral("Shop: Kasse"));
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().title, QStringLiteral("Aufgabe fertig"));
        QCOMPARE(posted.first().body, QStringLiteral("Shop: Kasse"));
        // The signal carries no urgency and the test leaves the sound setting untouched, so this
        // also shows that sounds are on in a fresh home.
        QCOMPARE(posted.first().sound, DesktopNotifier::Sound::normal);
    }
};

NUBRIK_TEST(NotificationTests);
NUBRIK_TEST(NotificationStoreTests);
#include "NotificationTests.moc"
