/*
 * Covers the form service part of the funnel assistant, from checking an address to sending a test
 * sign-up. The first tests call the FormServices functions directly. Then a FormServiceBoxModel
 * works on a FunnelDraft, and the texts it leaves in the draft's depth map are read back. The last
 * tests build the whole box with a sender that keeps the request, so the state while sending and
 * the state after the answer can both be looked at. The send button needs a service, an address
 * that suits it and a mail, so the tests set these first.
 */
#include "DraftTest.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/assist/FormServiceBoxModel.h"
#include "funnel/assist/views/FormServiceBox.h"
#include "ui/Brand.h"
#include "funnel/model/FunnelDraft.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Depth = QMap<QString, QString>;

namespace {
// Passes the Brevo check as it stands. Most of the Brevo rows below change a single part of it, so
// a refusal points at that part.
const QString kBrevo = "https://x.sibforms.com/serve/a";

// Keeps the request until the test answers it.
class FakeSender : public FormSender {
public:
    // Never calls reply itself: the box stays in its sending state until the test calls done. A
    // second send would replace the first request.
    void send(const QUrl& address, const QByteArray& sent, const Done& reply) override
    {
        url = address;
        body = sent;
        done = reply;
    }
    QUrl url;
    QByteArray body;
    Done done;
};

// Asks isVisibleTo() because the box is never shown, and isVisible() would be false for each of
// its labels. Gives null if no label has exactly this text or if the match is hidden.
QLabel* label(const QWidget& widget, const QString& text)
{
    for (QLabel* found : widget.findChildren<QLabel*>())
        if (found->text() == text && found->isVisibleTo(&widget))
            return found;
    return nullptr;
}

QPushButton* sendButton(const QWidget& box)
{
    // The same button changes its caption while a request is under way, so both captions are
    // looked for.
    for (QPushButton* button : box.findChildren<QPushButton*>())
        if (button->text() == "Testanmeldung senden" || button->text() == "Sende …")
            return button;
    return nullptr;
}
}

class FormServiceTests : public DraftTest {
    Q_OBJECT

private slots:
    void addressMustSuitTheService_data()
    {
        QTest::addColumn<FormService>("service");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("brevo") << FormService::brevo << kBrevo << true;
        // Tabs and blanks at the ends are forgiven, but the line break in the next row is not, so
        // the trimming must not cover all white space.
        QTest::newRow("brevo trimmed") << FormService::brevo << " \t" + kBrevo + "\t " << true;
        QTest::newRow("brevo line break") << FormService::brevo << kBrevo + "\n" << false;
        QTest::newRow("brevo http") << FormService::brevo << "http://x.sibforms.com/serve/a" << false;
        // The host must end in ".sibforms.com", dot included. Comparing only with "sibforms.com"
        // would let this row and the look-alike in the next one pass.
        QTest::newRow("brevo bare domain") << FormService::brevo << "https://sibforms.com/serve/a" << false;
        QTest::newRow("brevo look-alike") << FormService::brevo << "https://xsibforms.com/serve/a" << false;
        // "/serveabc" begins with "/serve" but not with "/serve/", so the closing slash belongs to
        // the comparison.
        QTest::newRow("brevo path without slash") << FormService::brevo << "https://x.sibforms.com/serveabc" << false;
        // The scheme is compared as typed, although QUrl itself would turn it into lower case.
        QTest::newRow("brevo upper case") << FormService::brevo << "HTTPS://x.sibforms.com/serve/a" << false;
        QTest::newRow("brevo credentials") << FormService::brevo << "https://u:p@x.sibforms.com/serve/a" << false;
        QTest::newRow("formspree") << FormService::formspree << "https://formspree.io/f/abcd" << true;
        // Formspree takes its bare host only, the reverse of Brevo, where a subdomain is required.
        QTest::newRow("formspree other host") << FormService::formspree << "https://www.formspree.io/f/abcd" << false;
        QTest::newRow("formspree other path") << FormService::formspree << "https://formspree.io/x/abcd" << false;
        QTest::newRow("custom") << FormService::custom << "https://example.de" << true;
        // Three slashes leave the host empty and make "pfad" part of the path; a custom address
        // needs a host but, as the row above shows, no path.
        QTest::newRow("custom no host") << FormService::custom << "https:///pfad" << false;
        QTest::newRow("custom user") << FormService::custom << "https://u@example.de/" << false;
        // Without a service even an address that suits Brevo is refused.
        QTest::newRow("none") << FormService::none << kBrevo << false;
    }
    void addressMustSuitTheService()
    {
        QFETCH(FormService, service);
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(FormServices::valid(service, address).has_value(), valid);
    }

    void instructionNamesAddressAndField()
    {
        // note() takes the QUrl that valid() hands out, so the address in the text is the checked
        // one. The whole text is compared because it is what the model stores in the draft under
        // "formular".
        QCOMPARE(FormServices::note(FormService::brevo, *FormServices::valid(FormService::brevo, kBrevo)),
                 "Brevo-Formular: Formular per POST an " + kBrevo +
                     ", Feld für die E-Mail heißt EMAIL. Zusätzlich verstecktes, leeres Feld email_address_check und Feld "
                     "locale=de. Bestätigungsmail (Double-Opt-in) kommt von Brevo. Keine Schlüssel in die Seite schreiben.");
        QCOMPARE(FormServices::note(FormService::formspree, QUrl("https://formspree.io/f/ab")),
                 QString("Formspree: Formular per POST an https://formspree.io/f/ab, Feld für die E-Mail heißt email. Per "
                         "fetch mit Accept: application/json senden, danach zur Danke-Seite. Keine Schlüssel in die Seite schreiben."));
    }

    void testBodyEncodesAllButLettersAndDigits()
    {
        // The dot becomes %2E although URL encoding would normally leave it alone: everything but
        // letters and digits is encoded.
        QCOMPARE(FormServices::body(FormService::formspree, "test@example.de"), "email=test%40example%2Ede&test=NUBRIK+2");
        QCOMPARE(FormServices::body(FormService::brevo, "test@example.de"),
                 "EMAIL=test%40example%2Ede&email_address_check=&locale=de");
        // Letters outside ASCII stay as they are, so ö keeps its two UTF-8 bytes, while the euro
        // sign is no letter and becomes %E2%82%AC. A blank gives %20 and a plus %2B.
        QCOMPARE(FormServices::encode(QString::fromUtf8("jö-~ +€")), QString::fromUtf8("jö%2D%7E%20%2B%E2%82%AC").toUtf8());
    }

    void instructionFollowsServiceAndAddress()
    {
        FunnelDraft draft;
        FakeSender sender;
        FormServiceBoxModel model(draft, sender);
        // Stands for a text the user typed. Choosing a service alone must not replace it; only a
        // suitable address does.
        draft.setDepth("formular", "Schick es an mich.");
        model.setService(FormService::brevo);
        QCOMPARE(draft.config().depth->value("formular"), QString("Schick es an mich."));
        model.setAddress(kBrevo);
        QVERIFY(draft.config().depth->value("formular").startsWith("Brevo-Formular: Formular per POST an "));
        // The blank inside makes the address unsuitable. The generated instruction is then removed
        // together with its key, since it would name an address that no longer holds.
        model.setAddress(kBrevo + "x y");
        QVERIFY(!draft.config().depth->contains("formular"));

        draft.setDepth("formular", "Eigene Antwort");
        // Going from one unsuitable address to another leaves the user's own answer alone; only a
        // generated instruction is taken away.
        model.setAddress("kaputt");
        QCOMPARE(draft.config().depth->value("formular"), QString("Eigene Antwort"));

        model.setAddress(kBrevo);
        model.setService(FormService::none);
        // Switching the service off removes the instruction and the "versand" entry but keeps the
        // address, so choosing Brevo again restores both without typing it anew.
        QCOMPARE(*draft.config().depth, (Depth{{"versandURL", kBrevo}}));
        model.setService(FormService::brevo);
        QCOMPARE(draft.config().depth->value("versand"), QString("brevo"));
        QVERIFY(draft.config().depth->contains("formular"));
    }

    void testSignUpShowsTheOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<QString>("note");
        QTest::newRow("204") << 204 << QNetworkReply::NoError << "Angenommen. Schau in dein Postfach und in den Dienst.";
        // Once there is a status code it goes into the note, whatever the error says. With status
        // 0 no HTTP answer came, and the text is chosen by the error.
        QTest::newRow("422") << 422 << QNetworkReply::UnknownContentError << "Nicht angenommen (Code 422).";
        // Qt reports a request aborted by its transfer time-out as cancelled, hence this error for
        // a time-out.
        QTest::newRow("time-out") << 0 << QNetworkReply::OperationCanceledError << "Nicht angenommen (Zeitüberschreitung).";
        QTest::newRow("no server") << 0 << QNetworkReply::HostNotFoundError << "Nicht angenommen (Server nicht gefunden).";
        QTest::newRow("refused") << 0 << QNetworkReply::ConnectionRefusedError << "Nicht angenommen (Verbindung abgelehnt).";
        QTest::newRow("tls") << 0 << QNetworkReply::SslHandshakeFailedError << "Nicht angenommen (Keine sichere Verbindung).";
        // Stands for the errors without a text of their own.
        QTest::newRow("other") << 0 << QNetworkReply::ProxyNotFoundError << "Nicht angenommen (Netzwerkfehler).";
    }
    void testSignUpShowsTheOutcome()
    {
        QFETCH(int, status);
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(QString, note);
        FunnelDraft draft;
        FakeSender sender;
        FormServiceBox box(draft, sender);
        box.model().setService(FormService::brevo);
        box.model().setAddress(kBrevo);
        box.model().setMail("a@b.de");
        QPushButton* send = sendButton(box);
        QVERIFY(send->isEnabled());
        send->click();
        // click() runs the handler before it returns, so caption, lock and stored request can be
        // checked at once.
        QCOMPARE(send->text(), QString("Sende …"));
        QVERIFY(!send->isEnabled());
        QCOMPARE(sender.url, QUrl(kBrevo));
        QCOMPARE(sender.body, "EMAIL=a%40b%2Ede&email_address_check=&locale=de");
        // Answers in place of the network. The box must take the result in directly, as no event
        // loop runs before the next check.
        sender.done({status, error});
        QVERIFY(label(box, note));
        QVERIFY(send->isEnabled());
    }

    void testNeedsAValidAddressAndAnAt()
    {
        FunnelDraft draft;
        FakeSender sender;
        FormServiceBox box(draft, sender);
        // With no service chosen the input is hidden; findChild() finds it all the same.
        QVERIFY(!box.findChild<QLineEdit*>()->isVisibleTo(&box));
        box.model().setService(FormService::brevo);
        box.model().setAddress(kBrevo);
        QVERIFY(!sendButton(box)->isEnabled());
        box.model().setMail("a@b.de");
        QVERIFY(sendButton(box)->isEnabled());
        // The mail is still set, so the address alone must lock the button again.
        box.model().setAddress("https://sibforms.com/serve/a");
        QVERIFY(!sendButton(box)->isEnabled());
        QLabel* warning = label(box, "Das sieht nicht nach einer gültigen Adresse für Brevo-Formular aus.");
        QVERIFY(warning);
        QCOMPARE(warning->palette().color(QPalette::WindowText), Brand::amber);
    }
};

NUBRIK_TEST(FormServiceTests);
#include "FormServiceTests.moc"
