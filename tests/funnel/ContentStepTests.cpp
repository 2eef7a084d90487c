/*
 * Covers the content step of the wizard: which questions, fields and titles a funnel type or
 * contact channel brings up, and whether typed text reaches the draft. The first tests ask the
 * model functions alone, the later ones build the step on a draft and look at its child widgets.
 * Type and channel are plain texts in the config, so unknown values can occur; they fall back to
 * the freebie type and the WhatsApp field. Data runs both ways, from setConfig into the widgets
 * and from key presses into the draft.
 */
#include "DraftTest.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/model/FunnelDraft.h"
#include "ui/views/SegmentedControl.h"
#include "funnel/wizard/DepthFieldModel.h"
#include "funnel/wizard/FunnelStepContentModel.h"
#include "funnel/wizard/views/DepthField.h"
#include "ui/views/FBSection.h"
#include "funnel/wizard/views/FunnelStepContent.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace Content = FunnelStepContentModel;

namespace {
// Collects the ids of the questions a user would see. findChildren also returns hidden fields, so
// they are sorted out here. isVisibleTo() asks whether a field would show if the step did, which
// works for a step that was never shown.
QStringList shownQuestions(const QWidget& step)
{
    QStringList ids;
    for (const DepthField* field : step.findChildren<DepthField*>())
        if (field->isVisibleTo(&step))
            ids.append(field->model().question().id);
    return ids;
}

// Looks for the exact text and skips hidden labels, so a label that exists but is switched off
// counts as missing.
bool showsLabel(const QWidget& step, const QString& text)
{
    const auto labels = step.findChildren<QLabel*>();
    return std::any_of(labels.cbegin(), labels.cend(),
                       [&](const QLabel* label) { return label->text() == text && label->isVisibleTo(&step); });
}

// Finds a field by its placeholder, the text that tells the contact fields apart.
bool showsField(const QWidget& step, const QString& placeholder)
{
    const auto edits = step.findChildren<QLineEdit*>();
    return std::any_of(edits.cbegin(), edits.cend(), [&](const QLineEdit* edit) {
        return edit->placeholderText() == placeholder && edit->isVisibleTo(&step);
    });
}
}

class ContentStepTests : public DraftTest {
    Q_OBJECT

private slots:
    void typeTitleFallsBackToFreebie_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("title");
        QTest::newRow("sales") << "sales" << "Speziell für: Verkaufsseite";
        QTest::newRow("biolink") << "biolink" << "Speziell für: Biolink";
        // Unknown types get the freebie title and not an empty one.
        QTest::newRow("unknown") << "xyz" << "Speziell für: Freebie / Leadpage";
    }
    void typeTitleFallsBackToFreebie()
    {
        QFETCH(QString, type);
        QTEST(Content::typeTitle(type), "title");
    }

    void channelPicksTheContactField_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("email") << "email" << "E-Mail-Adresse";
        QTest::newRow("calendar") << "calendar" << "Termin-Link (z. B. Calendly)";
        QTest::newRow("whatsapp") << "whatsapp" << "WhatsApp-Nummer, z. B. +49 151 23456789";
        // A channel that is empty or unknown asks for the WhatsApp number.
        QTest::newRow("empty") << "" << "WhatsApp-Nummer, z. B. +49 151 23456789";
        QTest::newRow("unknown") << "fax" << "WhatsApp-Nummer, z. B. +49 151 23456789";
    }
    void channelPicksTheContactField()
    {
        QFETCH(QString, channel);
        QTEST(Content::contactField(channel).placeholder, "placeholder");
    }

    void biolinkDropsOnlyTheCommonOfferQuestions()
    {
        FunnelConfig config;
        config.funnel.type = "biolink";
        QVERIFY(Content::offerQuestions(config).isEmpty());
        config.funnel.type = "xyz";
        // An unknown type is treated as freebie in full: it keeps the common offer questions,
        // which biolink drops, and gets the freebie ones on top.
        QCOMPARE(Content::offerQuestions(config), FunnelDepth::offer());
        QCOMPARE(Content::typeQuestions(config), FunnelDepth::forType(FunnelType::freebie));
    }

    void unknownTypeShowsTheFreebieSection()
    {
        FunnelDraft draft;
        FunnelConfig config = draft.config();
        config.funnel.type = "xyz";
        draft.setConfig(config);
        FunnelStepContent step(draft);
        // The section shows its title in capitals, so the model text is raised before comparing.
        QCOMPARE(step.typeSection()->titleText(), Content::typeTitle("xyz").toUpper());
        config.funnel.type = "sales";
        draft.setConfig(config);
        // The step was built with the other type, so the section has to follow a change in the
        // draft.
        QCOMPARE(step.typeSection()->titleText(), Content::typeTitle("sales").toUpper());
    }

    void biolinkKeepsOwnQuestionsAndPrice()
    {
        FunnelDraft draft;
        FunnelConfig config = draft.config();
        config.funnel.type = "biolink";
        // A question of the user's own is stored under "frage.2", and its answer field goes by
        // "antwort.2".
        config.depth = QMap<QString, QString>{{"frage.2", "Wie alt?"}};
        draft.setConfig(config);
        FunnelStepContent step(draft);
        const QStringList ids = shownQuestions(step);
        // Four of the common offer questions, which have to be gone for this type.
        for (const char* id : {"problem", "versucht", "ablauf", "anders"})
            QVERIFY2(!ids.contains(id), id);
        QVERIFY(ids.contains("antwort.2"));
        // The price field is no depth question, so it is looked up by its placeholder and stays
        // for biolink.
        QVERIFY(showsField(step, "Preis (optional, z. B. 497 € oder kostenlos)"));
    }

    void channelSwitchKeepsTypedValues()
    {
        FunnelDraft draft;
        FunnelStepContent step(draft);
        step.show();
        // A new draft starts on the WhatsApp channel, so these keys go into the phone number.
        QTest::keyClicks(step.contactField(), "+49 1");
        step.channelPicker()->segment("email")->click();
        QCOMPARE(draft.config().content.ctaChannel, "email");
        QVERIFY(showsField(step, "E-Mail-Adresse"));
        QVERIFY(!showsField(step, "WhatsApp-Nummer, z. B. +49 151 23456789"));
        // The template text stays in place on the email channel too; just the contact field
        // changes.
        QVERIFY(showsLabel(step, "WhatsApp-Vorlagetext (vorausgefüllt passend zum Funnel-Typ)"));
        // contactField() is asked again after the switch, because it now has to give the email
        // field.
        QTest::keyClicks(step.contactField(), "a@b.de");
        step.channelPicker()->segment("whatsapp")->click();
        // Each channel has its own value in the config, so switching back brings the number up
        // again and leaves the email stored.
        QCOMPARE(step.contactField()->text(), "+49 1");
        QCOMPARE(draft.config().content.whatsappNumber, "+49 1");
        QCOMPARE(draft.config().content.email, "a@b.de");
    }

    void unknownChannelChecksNoSegment()
    {
        FunnelDraft draft;
        FunnelConfig config = draft.config();
        config.content.ctaChannel = "fax";
        draft.setConfig(config);
        FunnelStepContent step(draft);
        // The picker does not pretend: no segment is chosen for "fax", although the field below
        // falls back to WhatsApp.
        QCOMPARE(step.channelPicker()->value(), QString());
        QVERIFY(showsField(step, "WhatsApp-Nummer, z. B. +49 151 23456789"));
    }

    void typingAnOfferWritesThrough()
    {
        FunnelDraft draft;
        FunnelStepContent step(draft);
        step.show();
        const auto fields = step.findChildren<QPlainTextEdit*>();
        QVERIFY(!fields.isEmpty());
        // The offer is the first multi-line field of the step; a new one placed above it would
        // receive these keys.
        QTest::keyClicks(fields.first(), "Yoga");
        QTest::keyClick(fields.first(), Qt::Key_Return);
        // Return adds a line here, and the draft gets the text untrimmed with the line break at
        // its end.
        QCOMPARE(draft.config().content.offer, "Yoga\n");
    }
};

NUBRIK_TEST(ContentStepTests);
#include "ContentStepTests.moc"
