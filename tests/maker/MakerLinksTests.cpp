/*
 * Checks pure rules by table: how tracking parameters are joined to an address, which hosts count
 * as the maker's site, and how two version texts are ordered. None of these needs a server or a
 * cache. The ticker test is the exception in form: it walks one state object through a fixed
 * sequence of times, and each step builds on the one before.
 */
#include "TestRegistry.h"
#include "projects/FrameworkStore.h"
#include "maker/MakerSite.h"
#include "maker/Persona.h"
#include "maker/PersonaTickerState.h"
#include "maker/Tresko.h"

#include <QTest>

// Links into the maker's site, the order of version texts and the ticker's starting state.
class MakerLinksTests : public QObject {
    Q_OBJECT

private slots:
    // Expected order is path, the address's own query, the tracking, then the fragment. Tracking
    // added after the "#" would become part of the fragment and never reach the server.
    void linksCarryTheirOwnQueryThenTheTracking_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("news page") << Persona::url("/news/", "feed-webseite")
                                   << "https://kalmora.example/news/?utm_source=nubrik&utm_medium=app&utm_content=feed-webseite";
        QTest::newRow("own query first") << Persona::url("/kurs/?a=1#start", "notch-laufband")
                                         << "https://kalmora.example/kurs/?a=1&utm_source=nubrik&utm_medium=app&utm_content=notch-laufband#start";
        QTest::newRow("event path") << Persona::url("/webinar#termin", "x")
                                    << "https://kalmora.example/webinar?utm_source=nubrik&utm_medium=app&utm_content=x#termin";
        // A path with a blank or "<" is not escaped but replaced by the start page, while the
        // tracking stays.
        QTest::newRow("blank in the path: start page") << Persona::url("/a b<", "x")
                                                       << "https://kalmora.example/?utm_source=nubrik&utm_medium=app&utm_content=x";
        // Guide links carry their origin in utm_campaign instead of utm_content, with "tresko"
        // when the caller names none.
        QTest::newRow("guide") << Tresko::url()
                               << "https://kalmora.example/tresko/?utm_source=nubrik&utm_medium=app&utm_campaign=tresko";
        QTest::newRow("guide from the funnel builder") << Tresko::url("funnelbuilder")
                                                       << "https://kalmora.example/tresko/?utm_source=nubrik&utm_medium=app&utm_campaign=funnelbuilder";
    }

    void linksCarryTheirOwnQueryThenTheTracking()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, expected);
        // Compared fully encoded, so the check covers the text as it goes out and not Qt's
        // prettier display form.
        QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
    }

    // Host names ignore case, and the domain must be the whole host or follow a dot. A bare suffix
    // test would accept "evilkalmora.example", a search inside the text "kalmora.example.org".
    void onlyTheDomainAndItsSubdomainsAreTheSite_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("site");
        QTest::newRow("domain") << "kalmora.example" << true;
        QTest::newRow("upper case") << "KALMORA.example" << true;
        QTest::newRow("subdomain") << "www.kalmora.example" << true;
        QTest::newRow("suffix only") << "evilkalmora.example" << false;
        QTest::newRow("domain inside") << "kalmora.example.org" << false;
        QTest::newRow("empty") << "" << false;
    }

    void onlyTheDomainAndItsSubdomainsAreTheSite()
    {
        QFETCH(QString, host);
        QFETCH(bool, site);
        QCOMPARE(MakerSite::isSiteHost(host), site);
    }

    // As plain text "1.9" would sort after "1.10"; by numbers 9 is below 10. Leading zeros carry
    // no weight, so 010 equals 10.
    void versionsCompareByTheirNumbers_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("1.9 < 1.10") << "1.9" << "1.10" << -1;
        QTest::newRow("equal") << "1.10" << "1.10" << 0;
        QTest::newRow("1.2 < 1.10") << "1.2" << "1.10" << -1;
        QTest::newRow("longer is later") << "2.0" << "2.0.1" << -1;
        QTest::newRow("leading zeros") << "1.010" << "1.10" << 0;
        QTest::newRow("text part") << "2.0-beta" << "2.0-alpha" << 1;
        // The second part has 21 digits and exceeds a 64-bit integer. Converting it would overflow
        // or fail, yet it must still rank above 99.
        QTest::newRow("huge numbers") << "1.123456789012345678901" << "1.99" << 1;
    }

    void versionsCompareByTheirNumbers()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(FrameworkStore::compareVersions(a, b), order);
        // Swapping the arguments must flip the sign, otherwise sorting by this comparison would be
        // unreliable. Results are matched exactly, so -1, 0 and 1 are the values required, not
        // just any negative or positive number.
        QCOMPARE(FrameworkStore::compareVersions(b, a), -order);
    }

    void theTickerStartsStillAndPausesUnderThePointer()
    {
        const QDateTime made(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        // The offset is derived from the time passed in, so no real waiting is needed.
        PersonaTickerState ticker = PersonaTickerState::madeAt(made);
        QCOMPARE(ticker.placement, QString("notch-laufband"));
        QCOMPARE(ticker.offset(made.addSecs(10)), 0.0); // width not known yet
        ticker.contentWidth = 1000;
        // 10 s at 26 units per second give 260.
        QCOMPARE(ticker.offset(made.addSecs(10)), 260.0);
        // From here the offset must freeze: 20 s later it is still 260.
        ticker.pointerEntered(made.addSecs(10));
        QCOMPARE(ticker.offset(made.addSecs(30)), 260.0);
        ticker.pointerLeft(made.addSecs(30));
        // Leaving books the 20 s of the hover as paused time. Later offsets subtract it, so the
        // row continues from where it stood instead of jumping ahead.
        QCOMPARE(ticker.pausedTotal, 20.0);
        QCOMPARE(ticker.offset(made.addSecs(60)), 40.0); // 40 s moving: 1040 wraps to 40
    }
};

NUBRIK_TEST(MakerLinksTests);
#include "MakerLinksTests.moc"
