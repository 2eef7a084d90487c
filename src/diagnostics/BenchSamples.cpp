/*
 * Builds funnel configurations from constants, so repeated benchmark runs get the same input. Most
 * samples begin in brief(), which lays name, type, pages and offer over a fresh draft; the sample
 * functions then add folder, slug and further content. The design base and the answers to the
 * deeper questions travel in the string map "depth", which baseDepth() and liveDepth() fill.
 */
#include "BenchSamples.h"
#include "core/RawValue.h"
#include "projects/DesignBase.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelType.h"

namespace {
const QString kPianoOffer = QStringLiteral("Klavierstimmen bei Kunden zu Hause in Göttingen");
// A reserved example domain: the benchmark never mails anyone.
const QString kMail = QStringLiteral("werkstatt@radwerk.example");

// Type and pages are set together because the pages depend on the type; changing one alone would
// leave the page list of the draft's former type.
FunnelConfig brief(const QString& name, FunnelType type, const QString& offer)
{
    FunnelConfig config = FunnelDraft::fresh();
    config.project.name = name;
    config.funnel.type = rawValue(type);
    config.funnel.pages = FunnelTypes::defaultPages(type);
    config.content.offer = offer;
    return config;
}

// The style stays "minimal" for every base, so samples made with it differ in base and tone alone.
QMap<QString, QString> baseDepth(const QString& base, const QString& tone)
{
    return {{QStringLiteral("basis"), base}, {QStringLiteral("modus"), tone}, {QStringLiteral("stilart"), QStringLiteral("minimal")}};
}

// The keys are question IDs: "problem" is also the ID that guessQuestion() uses. The last entry
// ends in kMail, the same address that liveSample() sets as the contact, so the brief doesn't
// contradict itself.
QMap<QString, QString> liveDepth()
{
    return {
        {QStringLiteral("problem"), QStringLiteral("„Die Werkstatt hat erst in drei Wochen einen Termin, und so lange stehe ich mit "
                                                   "quietschender Bremse an jeder Ampel.“")},
        {QStringLiteral("ablauf"), QStringLiteral("Mail mit Adresse, Abholung zwischen 18 und 20 Uhr, Check nach 24 Punkten, Anruf vor "
                                                  "jedem Teil über 20 €, Rückgabe am nächsten Werktag bis 8 Uhr")},
        {QStringLiteral("anders"), QStringLiteral("Das Rad wird nachts repariert, deshalb fehlt es tagsüber nie")},
        {QStringLiteral("einwaende"), QStringLiteral("Zu teuer? Der Festpreis steht vorher fest. Fremde holen mein Rad? Abholung mit "
                                                     "Foto und Quittung.")},
        {QStringLiteral("t.inhalt"), QStringLiteral("Eine Seite A4: acht Handgriffe, je eine Zeichnung und der Grenzwert, ab wann es "
                                                    "gefährlich wird")},
        {QStringLiteral("t.lieferung"), QStringLiteral("PDF per E-Mail, Download auf der Danke-Seite")},
        {QStringLiteral("wirkung"), QStringLiteral("wie eine ehrliche Werkstattkarte")},
        {QStringLiteral("richtung"), QStringLiteral("werkstatt")},
        {QStringLiteral("impressum"), QStringLiteral("Radwerk Kassel, Musterweg 1, 34117 Kassel, ") + kMail},
    };
}
}

// The kit is paired with each value of FunnelType, so a new type adds a case without a change
// here. Each demo is tied to one type, and the second is the one dark case.
QList<BenchSamples::BaseCase> BenchSamples::baseCases()
{
    QList<BaseCase> cases;
    for (FunnelType type : allCases<FunnelType>())
        cases.append({DesignBase::bausteine, type, QStringLiteral("hell")});
    cases.append({DesignBase::demo1, FunnelType::website, QStringLiteral("hell")});
    cases.append({DesignBase::demo2, FunnelType::freebie, QStringLiteral("dunkel")});
    return cases;
}

FunnelConfig BenchSamples::baseSample(const QString& root, const BaseCase& sample)
{
    FunnelConfig config = brief(QStringLiteral("T"), sample.type, QStringLiteral("Klavierstimmen"));
    config.depth = baseDepth(rawValue(sample.base), sample.tone);
    // Base and type both go into the folder name, because either alone would repeat: the kit
    // appears with every type, and the demos reuse types the kit already has.
    config.project.folder = root + QLatin1Char('/') + rawValue(sample.base) + QLatin1Char('-') + rawValue(sample.type);
    return config;
}

// Doesn't go through brief(), so type, pages and folder stay as the fresh draft has them; name,
// offer and depth are all that is set.
FunnelConfig BenchSamples::promptSample()
{
    FunnelConfig config = FunnelDraft::fresh();
    config.project.name = QStringLiteral("Klavier");
    config.content.offer = kPianoOffer;
    config.depth = baseDepth(QStringLiteral("prompt"), QStringLiteral("hell"));
    return config;
}

// The presence of a base decides name, slug and depth together. Both variants share offer and
// type, so their results can be compared on the effect of the base.
FunnelConfig BenchSamples::sparseSample(const QString& folder, const std::optional<QString>& base)
{
    FunnelConfig config = brief(base ? QStringLiteral("Messlatte Grundlage") : QStringLiteral("Messlatte Autopilot"),
                                FunnelType::application, kPianoOffer);
    config.project.slug = base ? QStringLiteral("messlatte-grundlage") : QStringLiteral("messlatte-autopilot");
    config.project.folder = folder;
    // Starts at index 2 and so leaves the first two pages as they are: of five pages, those at 2,
    // 3 and 4 are switched off. With two pages or fewer the loop does nothing. The pages stay in
    // the list, merely disabled.
    for (qsizetype index = 2; index < config.funnel.pages.size(); ++index)
        config.funnel.pages[index].enabled = false;
    // With a base the map ends up with four entries, "basis", "modus", "stilart" and "autopilot";
    // without one "autopilot" is the sole entry, so no design choice is given.
    QMap<QString, QString> depth = base ? baseDepth(*base, QStringLiteral("hell")) : QMap<QString, QString>();
    depth.insert(QStringLiteral("autopilot"), QStringLiteral("1"));
    config.depth = depth;
    return config;
}

FunnelConfig BenchSamples::liveSample(const QString& folder)
{
    FunnelConfig config = brief(QStringLiteral("Messlatte Fahrradwerkstatt"), FunnelType::freebie,
                                QStringLiteral("Frühjahrs-Check für Alltagsräder in Kassel, Abholung an der Haustür und Rückgabe "
                                               "am nächsten Werktag. Gratis vorab: eine Seite zum Ausdrucken, mit der man Bremsen, "
                                               "Kette und Reifen selbst prüft"));
    // Uses the shared constant from the header because the folder of an earlier run is recognised
    // by this slug; a literal here could drift apart from it.
    config.project.slug = kLiveSlug;
    config.project.folder = folder;
    config.content.audience = QStringLiteral("Menschen in Kassel, die täglich mit dem Rad zur Arbeit fahren und keine Zeit für "
                                             "die Werkstatt haben");
    config.content.outcome = QStringLiteral("Das Rad bremst und schaltet wieder, ohne dass man einen Tag darauf verzichtet");
    config.content.price = QStringLiteral("Check 69 €, Teile extra nach Absprache");
    config.content.ctaChannel = QStringLiteral("email");
    // Removes whatever message text the fresh draft brings along, as this sample's channel is
    // email.
    config.content.whatsappText.clear();
    config.content.email = kMail;
    config.content.legal.company = QStringLiteral("Radwerk Kassel (fiktives Testprojekt)");
    config.depth = liveDepth();
    return config;
}

QList<BenchSamples::FitCase> BenchSamples::fitCases()
{
    // The label serves twice, as the name of the case and as the project name inside its
    // configuration.
    const auto fit = [](const QString& label, FunnelType type, const QString& offer) { return FitCase{label, brief(label, type, offer)}; };
    return {fit(QStringLiteral("Hochzeitsband"), FunnelType::application,
                QStringLiteral("Liveband für Hochzeiten in Hessen, vier Leute, Pop und Soul")),
            fit(QStringLiteral("Linkseite"), FunnelType::biolink,
                QStringLiteral("Meine Links als Illustratorin: Shop, Instagram, Auftragsanfrage"))};
}

// Filled by hand with the ID "problem", the same key under which liveDepth() stores its ready-made
// answer.
DepthQuestion BenchSamples::guessQuestion()
{
    DepthQuestion question;
    question.id = QStringLiteral("problem");
    question.title = QStringLiteral("Was nervt diese Menschen heute – in ihren Worten?");
    question.hint = QStringLiteral("So wie sie es am Telefon sagen: „Ich sitze jeden Sonntag an der Buchhaltung und …“");
    question.lines = 3;
    return question;
}
