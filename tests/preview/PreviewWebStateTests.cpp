/*
 * Pins down the decisions a preview web view needs, as plain calls on PreviewWebState with no web
 * engine and no window. The static functions (address, zoom, picked, navigation, markCall) are
 * checked mostly through tables of input and expected result. The other tests feed one object a
 * sequence of calls, because update() answers with the steps that differ from what it was last
 * given, and navigate() depends on earlier presses. The order of calls inside those tests is
 * therefore part of what they check.
 */
#include "TestRegistry.h"
#include "preview/PreviewWebState.h"

#include <QTest>

using Steps = PreviewWebState::Steps;
using Inputs = PreviewWebState::Inputs;
using Navigation = PreviewWebState::Navigation;

namespace {
// Expected steps for a fresh load: an address and no separate reload. The mark stays empty unless
// given, because a load alone carries no marking call.
Steps load(const QString& page, std::optional<bool> mark = std::nullopt)
{
    return Steps{PreviewWebState::address(page), false, mark};
}
}

class PreviewWebStateTests : public QObject {
    Q_OBJECT

private slots:
    // Each row starts from a view that already shows index.html at stamp 10 with marking off, so
    // the expected steps are the difference to that state.
    void updatesDoOnlyWhatChanged_data()
    {
        QTest::addColumn<Inputs>("next");
        QTest::addColumn<Steps>("steps");
        QTest::newRow("nothing changed") << Inputs{"index.html", 10, false} << Steps{};
        // The load of the new page already fetches current content, so the moved stamp must not
        // add a reload on top.
        QTest::newRow("page and stamp together: one load") << Inputs{"danke.html", 11, false} << load("danke.html");
        // A stamp that moves by a thousandth counts as new. PreviewWindowModel::reload() relies on
        // this when it turns 10 into 10.001.
        QTest::newRow("stamp alone: a reload") << Inputs{"index.html", 10.001, false} << Steps{std::nullopt, true, std::nullopt};
        QTest::newRow("marking on") << Inputs{"index.html", 10, true} << Steps{std::nullopt, false, true};
    }
    void updatesDoOnlyWhatChanged()
    {
        QFETCH(Inputs, next);
        QFETCH(Steps, steps);
        PreviewWebState state;
        // The second argument tells whether the view has an address already. A fresh one has none,
        // so the first update is a load.
        QCOMPARE(state.update({"index.html", 10, false}, false), load("index.html"));
        QCOMPARE(state.update(next, true), steps);
        // What was done is remembered: the same inputs again ask for nothing.
        QCOMPARE(state.update(next, true), Steps{});
        QCOMPARE(state.marking(), next.marking);
    }

    void markingSurvivesAReload()
    {
        PreviewWebState state;
        state.update({"index.html", 10, true}, false);
        // Only the reload is asked for: marking was on before and is on now, so it is no change
        // and gives no mark step.
        QCOMPARE(state.update({"index.html", 10.001, true}, true), (Steps{std::nullopt, true, std::nullopt}));
        // The reloaded page takes the marking over from here once it has loaded.
        QVERIFY(state.marking());
    }

    void aViewWithoutAddressLoadsAgain()
    {
        PreviewWebState state;
        state.update({"index.html", 10, true}, false);
        // Nothing in the inputs changed, but the view reports no address, and that alone asks for
        // the load again.
        QCOMPARE(state.update({"index.html", 10, true}, false), load("index.html"));
        QVERIFY(state.marking());
    }

    void pageAddressesArePercentEncoded_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("address");
        QTest::newRow("start page") << "index.html" << "nbvorschau://projekt/index.html";
        QTest::newRow("folder and blank") << "stil/mein muster.html" << "nbvorschau://projekt/stil/mein%20muster.html";
        // The hash has to become %23, since a bare one would start a fragment and end the path at
        // "über". The umlaut is encoded as its two UTF-8 bytes, C3 and BC.
        QTest::newRow("umlaut and hash") << "über#1.html" << "nbvorschau://projekt/%C3%BCber%231.html";
        // No page still yields an address, the root of the site, rather than an empty result.
        QTest::newRow("none yet") << "" << "nbvorschau://projekt/";
    }
    void pageAddressesArePercentEncoded()
    {
        QFETCH(QString, page);
        QFETCH(QString, address);
        const auto url = PreviewWebState::address(page);
        QVERIFY(url);
        QCOMPARE(url->toString(QUrl::FullyEncoded), address);
        // Decoding gives the page name back, which would fail if the blank or hash had been
        // encoded twice.
        QCOMPARE(url->path(QUrl::FullyDecoded), "/" + page);
    }

    void theZoomFitsTheCssWidth_data()
    {
        QTest::addColumn<double>("frame");
        QTest::addColumn<double>("css");
        QTest::addColumn<double>("current");
        QTest::addColumn<std::optional<double>>("zoom");
        // An empty result means the current zoom stays. Optionals are compared with ==, without
        // Qt's tolerance for doubles, so the expected value is the division itself.
        QTest::newRow("desktop in 1000") << 1000.0 << 1440.0 << 1.0 << std::optional(1000.0 / 1440);
        // 1004 / 1440 is about 0.697 against the current 0.694, too small a step to apply.
        QTest::newRow("small change ignored") << 1004.0 << 1440.0 << 1000.0 / 1440 << std::optional<double>();
        QTest::newRow("no frame yet") << 0.0 << 1440.0 << 1.0 << std::optional<double>();
        QTest::newRow("phone at its width") << 390.0 << 390.0 << 1.0 << std::optional<double>();
        // 100 / 1440 is about 0.07 and is raised to 0.25; in the next row 3000 / 390 is about 7.7
        // and is lowered to 5.
        QTest::newRow("clamped low") << 100.0 << 1440.0 << 1.0 << std::optional(0.25);
        QTest::newRow("clamped high") << 3000.0 << 390.0 << 1.0 << std::optional(5.0);
    }
    void theZoomFitsTheCssWidth()
    {
        QFETCH(double, frame);
        QFETCH(double, css);
        QFETCH(double, current);
        QFETCH(std::optional<double>, zoom);
        QCOMPARE(PreviewWebState::zoom(frame, css, current), zoom);
    }

    void spotTextsAreTrimmedAndCut()
    {
        QCOMPARE(PreviewWebState::picked("  section#held > h1 „Hallo Welt“\n"), "section#held > h1 „Hallo Welt“");
        const QString long_ = QString(170, 'x');
        QCOMPARE(PreviewWebState::picked(long_), QString(160, 'x') + " …");
        // The limit is inclusive: 160 characters pass untouched, while 170 are cut to 160 plus a
        // blank and an ellipsis.
        QCOMPARE(PreviewWebState::picked(QString(160, 'x')), QString(160, 'x'));
    }

    void navigationsStayInThePreview_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("linkClicked");
        QTest::addColumn<Navigation>("decision");
        QTest::newRow("own page") << "nbvorschau://projekt/danke.html" << true << true << Navigation::allow;
        QTest::newRow("own page loaded") << "nbvorschau://projekt/" << true << false << Navigation::allow;
        QTest::newRow("blank") << "about:blank" << true << false << Navigation::allow;
        QTest::newRow("https link") << "https://example.org/" << true << true << Navigation::openOutside;
        QTest::newRow("http link") << "http://example.org/" << true << true << Navigation::openOutside;
        QTest::newRow("mail link") << "mailto:a@example.org" << true << true << Navigation::cancel;
        QTest::newRow("file link") << "file:///etc/hosts" << true << true << Navigation::cancel;
        // The same address as in the link row, but without a click, so it neither opens outside
        // nor replaces the preview.
        QTest::newRow("script redirect") << "https://example.org/" << true << false << Navigation::cancel;
        // The restriction is for the main frame; embedded content such as a map may load from
        // elsewhere.
        QTest::newRow("embedded frame") << "https://example.org/karte" << false << false << Navigation::allow;
    }
    void navigationsStayInThePreview()
    {
        QFETCH(QString, url);
        QFETCH(bool, mainFrame);
        QFETCH(bool, linkClicked);
        QFETCH(Navigation, decision);
        QCOMPARE(PreviewWebState::navigation(QUrl(url), mainFrame, linkClicked), decision);
    }

    // A page's script clicking links opens nothing; a real press opens one address at most.
    void outsideAddressesNeedAPressEach()
    {
        PreviewWebState state;
        const QUrl outside("https://example.org/kurs");
        // The static decision for this click would be openOutside; without a press before it,
        // navigate() turns that into cancel.
        QCOMPARE(state.navigate(outside, true, true), Navigation::cancel);
        QCOMPARE(state.navigate(QUrl("nbvorschau://projekt/danke.html"), true, true), Navigation::allow);
        state.pressed();
        // Navigations that are cancelled anyway do not use up the press: after this one and the
        // next, the link still opens.
        QCOMPARE(state.navigate(QUrl("mailto:a@example.org"), true, true), Navigation::cancel);
        QCOMPARE(state.navigate(outside, true, false), Navigation::cancel);
        QCOMPARE(state.navigate(outside, true, true), Navigation::openOutside);
        QCOMPARE(state.navigate(outside, true, true), Navigation::cancel);
        // Presses do not add up. Two in a row still pay for one opening, and the second click is
        // cancelled.
        state.pressed();
        state.pressed();
        QCOMPARE(state.navigate(outside, true, true), Navigation::openOutside);
        QCOMPARE(state.navigate(outside, true, true), Navigation::cancel);
    }

    void markingCallsAreGuarded()
    {
        // The && keeps the call harmless on a page where the function is not defined: the
        // expression gives undefined instead of throwing.
        QCOMPARE(PreviewWebState::markCall(true), "window.__nbMark && window.__nbMark(true)");
        QCOMPARE(PreviewWebState::markCall(false), "window.__nbMark && window.__nbMark(false)");
    }
};

NUBRIK_TEST(PreviewWebStateTests);
#include "PreviewWebStateTests.moc"
