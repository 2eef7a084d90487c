// Renders the framework page's look pictures: the overview with an update offered, the
// prompts tab with a filled template, the knowledge tab with a chapter and the skills tab (see README.md here).
#include "LookApp.h"
#include "core/AtomicFile.h"
#include "projects/FrameworkStore.h"
#include "framework/views/FrameworkDocs.h"
#include "framework/views/FrameworkPrompts.h"
#include "framework/views/FrameworkView.h"
#include "projects/ProjectStore.h"

#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QDeadlineTimer>

namespace {
// Creates missing parent folders, then replaces the file's content. The text is stored as UTF-8,
// which the umlauts need. If the file cannot be opened, nothing is written and the caller is not
// told.
void write(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

// Lays out a small framework under FrameworkStore::root(): version, rules, skills, prompts and
// docs. Must run before store.reload() in main, which picks the files up.
void installDemo()
{
    const QString root = FrameworkStore::root();
    write(root + "/VERSION", "1.9\n");
    write(root + "/AGENTS.md", "# Framework-Regeln\n");
    // Runs in step with texts: skills[3], "mobil", gets the fourth description. A skill added here
    // needs its text at the same position, because the loop takes its length from this list alone.
    const QStringList skills{"conversion", "deploy", "hero", "mobil", "qa", "seo"};
    const QStringList texts{"Prüft Seiten auf klare Handlungsaufrufe und Hürden im Formular.",
                            "Bringt die fertige Seite auf den Server und prüft danach jede Adresse.",
                            "Baut einen Hero-Bereich mit einer Aussage, einem Bild und einem Knopf.",
                            "Prüft jede Seite auf kleinen Bildschirmen: Abstände, Schriftgrößen, Tippziele.",
                            "Geht die Seite wie ein Besucher durch und schreibt auf, was hakt.",
                            "Titel, Beschreibungen, Überschriften und strukturierte Daten für Suchmaschinen."};
    for (int i = 0; i < skills.size(); ++i)
        write(root + "/skills/" + skills[i] + "/SKILL.md", "---\nname: " + skills[i] + "\ndescription: " + texts[i] + "\n---\n");
    // The placeholder names matter to main, which looks up the fields "ZIELGRUPPE" and "TON" by
    // name and uses the result without a check. Renaming one here means renaming it there.
    write(root + "/prompts/01-zielgruppe.md",
          "# Zielgruppe schärfen\n**Zweck:** Schreibt die Texte einer Seite für eine klar benannte Zielgruppe um.\n"
          "**Wann nutzen:** Wenn die Seite steht, aber die Texte noch allgemein klingen.\n```text\n"
          "Lies {{FRAMEWORK_PFAD}}/AGENTS.md. Überarbeite die Texte von {{PROJEKTNAME}} für {{ZIELGRUPPE}}.\n"
          "Ton: {{TON}}. Material liegt in {{QUELLPFAD}}.\n```\n");
    write(root + "/prompts/02-hero.md", "# Hero bauen\n**Zweck:** Ein Hero-Bereich nach dem Framework.\n```text\n"
                                         "Baue den Hero für {{PROJEKTNAME}}.\n```\n");
    write(root + "/prompts/03-qa.md", "# Abnahme vorbereiten\n**Zweck:** Prüft alle Seiten vor der Übergabe.\n```text\n"
                                       "Prüfe {{PROJEKTNAME}}.\n```\n");
    // The first chapter is the one main opens, so it carries the variety: bold text, headings, a
    // numbered list, bullets and inline code. The other two just need a title for the list.
    write(root + "/docs/01-regelwerk.md",
          "# Das Regelwerk\n\nJede Seite hat **ein** Ziel und einen Knopf dafür.\n\n## Abläufe\n"
          "1. Brief lesen\n2. Seitenplan schreiben\n3. Bauen und prüfen\n\n## Prüfverfahren\n"
          "- Mobil zuerst\n- Ladezeit unter `2 s`\n- Texte laut lesen\n");
    write(root + "/docs/02-texte.md", "# Texte, die verkaufen\n");
    write(root + "/docs/03-deploy.md", "# Veröffentlichen\n");
}

// Answers the service's version question with 1.10, so the overview offers an update.
void serveVersion(QTcpServer& server)
{
    // Any request gets the same answer; its path and headers are not looked at. The length is
    // counted from the body, 18 bytes here. disconnectFromHost still sends what is waiting before
    // it closes. Against the installed 1.9 the answer is newer by its parts, 10 over 9, although
    // as plain text "1.10" sorts before "1.9".
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            const QByteArray body = R"({"version":"1.10"})";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    });
    // Without a port argument the system picks a free one. It is known after listen, so the
    // address for the environment variable is put together afterwards.
    server.listen(QHostAddress::LocalHost);
    qputenv("NUBRIK_API", "http://127.0.0.1:" + QByteArray::number(server.serverPort()));
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    // Lives in main's own thread, so it answers while events are being processed, as in the
    // waiting loop below.
    QTcpServer server;
    serveVersion(server);
    installDemo();
    // Added before the prompts tab opens, so that its project picker can offer it.
    ProjectStore::shared().addProject("Alpha", look.home() + "/Projekte/alpha", "Eine Seite für Coaches");
    FrameworkStore& store = FrameworkStore::shared();
    store.reload();
    store.checkRemote();
    const QDeadlineTimer deadline(10000);
    // checkRemote returns before the answer is in. The loop serves both ends of the connection and
    // stops when a version is known or ten seconds are up; in the second case the overview is
    // drawn without one.
    while (!store.remoteVersion() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);

    FrameworkView page;
    page.resize(960, 860);
    bool saved = look.save(page, QStringLiteral("framework-overview.png"));

    page.setTab(1);
    // content() belongs to the current tab, so the cast is right only after setTab(1). With
    // another tab it would give null.
    auto* prompts = qobject_cast<FrameworkPrompts*>(page.content());
    // Selecting comes first because the input fields belong to the chosen template.
    prompts->select(0);
    prompts->projectPicker()->setCurrentIndex(1);
    qobject_cast<QPlainTextEdit*>(prompts->input("ZIELGRUPPE"))->setPlainText("Business-Coaches");
    qobject_cast<QPlainTextEdit*>(prompts->input("TON"))->setPlainText("ruhig und klar");
    saved = look.save(page, QStringLiteral("framework-prompts.png")) && saved;

    page.setTab(2);
    qobject_cast<FrameworkDocs*>(page.content())->select(0);
    saved = look.save(page, QStringLiteral("framework-wissen.png")) && saved;

    store.linkSkills();
    // Takes one of the six linked skills away again, so the picture shows both states.
    // QDir::remove deletes a file or a link, and the skill in the framework folder stays. The
    // reload lets the store notice the gap before the tab opens.
    QDir(FrameworkStore::skillsDir()).remove(QStringLiteral("seo"));
    store.reload();
    page.setTab(3);
    saved = look.save(page, QStringLiteral("framework-skills.png")) && saved;
    return saved ? 0 : 1;
}
