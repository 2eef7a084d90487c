// Renders the template catalogue's look pictures: the page "Projektvorlagen" with six demo
// templates, the detail sheet of one of them and the sheet "Projekt aus Vorlage" (see
// README.md here).
#include "LookApp.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "projects/PremiumStore.h"
#include "framework/views/NeuesPremiumProjekt.h"
#include "framework/views/VorlageDetail.h"
#include "framework/views/VorlagenView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Writes a catalogue to the cache file, makes a PremiumStore over it and saves three views of its
// templates. The support folder is ensured before the write, and the write comes before the store
// is made. The detail sheet and the project sheet both take the first template, the one with this
// plan, so the list must not be empty. The plan mixes front matter, tables, emphasis, code, a link
// and a list that jumps from 2 to 12, which brings a two-digit number into the picture.
const QString kPlan = QStringLiteral(R"(---
slug: yoga-studio
---

# Yoga-Studio mit Kursplan

Eine ruhige Webseite für ein kleines Studio: Kurse finden, Probestunde buchen, **ohne** Umwege.

## Seitenplan
| Seite | Ziel | Handlung |
|---|---|---|
| Start | Vertrauen in 5 Sekunden | Probestunde buchen |
| Kurse | Den passenden Kurs finden | Kurs wählen |
| Preise | Klarheit über Karten und Abos | Karte kaufen |
| Kontakt | Fragen klären | Nachricht senden |

## Sektionen der Startseite
1. Hero mit Bild aus dem Studio und *einem* klaren Satz
2. Drei Gründe für dieses Studio
12. Stimmen von Teilnehmerinnen

### Fragen an den Kunden
- **Wie viele Kurse** laufen pro Woche?
- Gibt es eine `Probestunde` – und was kostet sie?
- Mehr zur Technik auf [kalmora.example](https://kalmora.example/vorlagen).
)");

// The keys are those of the cached file, so a renamed one has to change together with the code
// that reads it. An empty md stands for a template without a plan.
QJsonObject vorlage(const QString& slug, const QString& titel, const QString& kategorie, const QString& nische,
                    const QString& kurz, const QString& md)
{
    return {{"slug", slug}, {"titel", titel}, {"kategorie", kategorie}, {"nische", nische}, {"kurz", kurz}, {"md", md}};
}

// The order counts: main opens the first entry, so the template with the full plan has to stay in
// front. Two of the six have no plan; the others list four, two, three and three pages.
QByteArray catalogue()
{
    // The smallest form of a page table: heading, divider and one column, here with three pages.
    const QString shopPlan = QStringLiteral("## Seitenplan\n| Seite |\n|---|\n| Start |\n| Produkte |\n| Warenkorb |\n");
    const QJsonArray list{
        vorlage("yoga-studio", "Yoga-Studio mit Kursplan", "website", "Yoga und Pilates",
                "Kurse finden, Probestunde buchen: eine ruhige Seite mit Kursplan, Preisen und Kontakt.", kPlan),
        vorlage("handwerk-onepager", "Handwerksbetrieb auf einer Seite", "onepager", "Tischlerei",
                "Leistungen, Referenzen und Anfrageformular auf einer Seite, die auf dem Telefon glänzt.", ""),
        vorlage("coaching-freebie", "Coaching-Freebie mit Checkliste", "leadpage", "Business-Coaching",
                "Eine Leadpage für eine kostenlose Checkliste mit Double-Opt-in und Danke-Seite.",
                "## Seitenplan\n| Seite |\n|---|\n| Optin |\n| Danke |\n"),
        vorlage("webinar-funnel", "Webinar-Funnel in drei Schritten", "funnel", "Online-Kurse",
                "Anmeldung, Erinnerung und Aufzeichnung: der Weg vom Interesse zur Teilnahme.",
                "## Seitenplan\n| Seite |\n|---|\n| Anmeldung |\n| Bestätigung |\n| Replay |\n"),
        vorlage("cafe-shop", "Café mit kleinem Bohnen-Shop", "shop", "Kaffeerösterei",
                "Vom Café zum Online-Verkauf: Sorten, Abo und Versand ohne großen Shop-Baukasten.", shopPlan),
        vorlage("kurs-mitglieder", "Mitgliederbereich für einen Kurs", "mitglieder", "Musikunterricht",
                "Lektionen, Fortschritt und Downloads hinter einem Login für zahlende Mitglieder.", ""),
    };
    return QJsonDocument(QJsonObject{{"stand", "Januar 2026"}, {"vorlagen", list}}).toJson(QJsonDocument::Compact);
}
}

int main(int argc, char** argv)
{
    // Comes first because no widget can be built before the application object exists.
    const LookApp look(argc, argv);
    AppHome::ensureSupportDir();
    AtomicFile::write(PremiumStore::cachePath(), catalogue());
    PremiumStore store;

    VorlagenView page(store);
    // The page gets a fixed size, while the detail sheet and the project sheet below follow their
    // own size hints.
    page.resize(960, 760);
    bool saved = look.save(page, QStringLiteral("vorlagen-page.png"));

    VorlageDetail detail(store.vorlagen().first());
    detail.resize(detail.sizeHint());
    // The earlier result stands on the right of &&, so a failed picture doesn't keep the next from
    // being tried, yet still ends in exit code 1.
    saved = look.save(detail, QStringLiteral("vorlage-detail.png")) && saved;

    NeuesPremiumProjekt sheet(store.vorlagen().first(), {});
    sheet.adjustSize();
    saved = look.save(sheet, QStringLiteral("neues-premium-projekt.png")) && saved;
    return saved ? 0 : 1;
}
