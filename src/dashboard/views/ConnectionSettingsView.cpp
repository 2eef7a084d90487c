/*
 * Shows and changes the state of three connections, each in its own section. Claude actions run
 * directly and return a result text, after which the installed state is read again and the section
 * redrawn. Codex actions are handed to a CodexJobRunner, and showCodex redraws from the runner's
 * state whenever it reports a change. The karvex path is edited in place and kept in step with the
 * Karvex object, which is held by reference and must outlive this view.
 */
#include "ConnectionSettingsView.h"

#include "agents/Karvex.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "ui/views/WrappedLabel.h"
#include "dashboard/CodexJobRunner.h"
#include "dashboard/ConnectionSettings.h"
#include "ui/views/SettingsSection.h"
#include "agents/Installer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* valueLabel(QWidget* parent)
{
    return BrandText::label(QString(), Brand::font(13), Brand::secondary, parent);
}

QLabel* resultLine(QWidget* parent)
{
    QLabel* line = BrandText::wrappedLabel(QString(), Brand::font(11.5), Brand::text, parent);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return line;
}

// An absent text hides the line, whereas a present but empty one still shows it; callers pass
// nullopt when there is nothing to report.
void showLine(QLabel* line, const std::optional<QString>& text)
{
    line->setText(text.value_or(QString()));
    line->setVisible(text.has_value());
}
}

ConnectionSettingsView::ConnectionSettingsView(Karvex& karvex, QWidget* parent)
    : QWidget(parent)
    , karvex(karvex)
    , runner(new CodexJobRunner(this))
    , claudeInstalled(Installer::isInstalled())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(claudeSection());
    column->addWidget(codexSection());
    column->addWidget(karvexSection());
    connect(runner, &CodexJobRunner::changed, this, &ConnectionSettingsView::showCodex);
    // These fill in widgets the section builders create, so they come after all of them. They also
    // give the set-up buttons their first titles, which depend on whether the hooks are installed.
    showClaude();
    showCodex();
}

QWidget* ConnectionSettingsView::claudeSection()
{
    auto* section = new SettingsSection(QStringLiteral("Verbindung zu Claude Code"), this);
    claudeValue = valueLabel(section);
    section->addLabelled(QStringLiteral("Hooks & Statuszeile"), claudeValue);
    auto* buttons = new QHBoxLayout;
    claudeSetUp = new QPushButton(section);
    claudeRemove = new QPushButton(QStringLiteral("Entfernen"), section);
    BrandText::setColor(claudeRemove, Brand::danger);
    buttons->addWidget(claudeSetUp);
    buttons->addWidget(claudeRemove);
    buttons->addStretch(1);
    section->rows()->addLayout(buttons);
    claudeCaption = SettingsSection::caption(QString(), section);
    claudeCaption->setObjectName(QStringLiteral("claudeCaption"));
    section->rows()->addWidget(claudeCaption);
    claudeLine = resultLine(section);
    // Stays hidden until claudeAction has a result to show; showClaude does not touch it, so a
    // result remains until the next action replaces it.
    claudeLine->hide();
    section->rows()->addWidget(claudeLine);
    connect(claudeSetUp, &QPushButton::clicked, this, [this] { claudeAction(&ConnectionSettings::setUpClaude); });
    connect(claudeRemove, &QPushButton::clicked, this, [this] { claudeAction(&ConnectionSettings::removeClaude); });
    return section;
}

QWidget* ConnectionSettingsView::codexSection()
{
    auto* section = new SettingsSection(QStringLiteral("Verbindung zu Codex"), this);
    codexValue = valueLabel(section);
    section->addLabelled(QStringLiteral("Hooks"), codexValue);
    auto* buttons = new QHBoxLayout;
    codexSetUp = new QPushButton(section);
    codexRemove = new QPushButton(QStringLiteral("Entfernen"), section);
    BrandText::setColor(codexRemove, Brand::danger);
    codexSpinner = BrandText::busyIndicator(section);
    buttons->addWidget(codexSetUp);
    buttons->addWidget(codexRemove);
    buttons->addWidget(codexSpinner);
    buttons->addStretch(1);
    section->rows()->addLayout(buttons);
    codexCaption = SettingsSection::caption(QString(), section);
    codexCaption->setObjectName(QStringLiteral("codexCaption"));
    section->rows()->addWidget(codexCaption);
    codexLine = resultLine(section);
    codexLine->hide();
    section->rows()->addWidget(codexLine);
    // The click only starts the job. Progress and outcome come back through
    // CodexJobRunner::changed, which is why nothing is redrawn here.
    connect(codexSetUp, &QPushButton::clicked, this, [this] { runner->run(ConnectionSettings::codexSetUp()); });
    connect(codexRemove, &QPushButton::clicked, this, [this] { runner->run(ConnectionSettings::codexRemoval()); });
    return section;
}

QWidget* ConnectionSettingsView::karvexSection()
{
    auto* section = new SettingsSection(QStringLiteral("karvex (Prüfung & Wiedergabe, nur Claude Code)"), this);
    karvexPath = new QLineEdit(karvex.path(), section);
    karvexPath->setPlaceholderText(QStringLiteral("Pfad zum karvex-Programm"));
    karvexPath->setFont(Brand::mono(12.5));
    section->rows()->addWidget(karvexPath);
    karvexValue = valueLabel(section);
    section->addLabelled(QStringLiteral("Status"), karvexValue);
    section->rows()->addWidget(SettingsSection::caption(
        QStringLiteral("Bewertet fertige Sitzungen in der Prüfung und spielt sie im Browser nach. Läuft komplett lokal."),
        section));
    // Captures only this, so the copies held by the two connections below stay valid after this
    // method returns, and each call asks for the status of the path as it is then.
    const auto showStatus = [this] { karvexValue->setText(ConnectionSettings::karvexStatus(karvex.path())); };
    // textEdited fires for typing but not for setText, so the update from Karvex::changed below
    // cannot come back in here as an edit.
    connect(karvexPath, &QLineEdit::textEdited, this, [this, showStatus](const QString& text) {
        karvex.setPath(text);
        showStatus();
    });
    connect(&karvex, &Karvex::changed, this, [this, showStatus] {
        // While the user is typing, the field is left alone, as setText would move the cursor to
        // the end and drop the undo history. A path changed elsewhere therefore reaches the field
        // only when it lacks focus, but the status is renewed either way.
        if (!karvexPath->hasFocus() && karvexPath->text() != karvex.path())
            karvexPath->setText(karvex.path());
        showStatus();
    });
    showStatus();
    return section;
}

void ConnectionSettingsView::claudeAction(QString (*action)())
{
    // The order matters: the action may add or remove the hooks, so the installed state is read
    // after it and before showClaude draws from it. The state is read back rather than assumed, so
    // an action that changed nothing leaves the buttons as they were.
    const QString text = action();
    claudeInstalled = Installer::isInstalled();
    showLine(claudeLine, text);
    showClaude();
}

void ConnectionSettingsView::showClaude()
{
    claudeValue->setText(ConnectionSettings::stateText(claudeInstalled));
    claudeSetUp->setText(ConnectionSettings::setUpTitle(claudeInstalled));
    claudeRemove->setVisible(claudeInstalled);
    claudeCaption->setText(ConnectionSettings::claudeCaption());
}

void ConnectionSettingsView::showCodex()
{
    // Everything is taken from the runner on each call and nothing is cached here, so this can run
    // at any time once the section is built.
    const bool installed = runner->installed();
    codexValue->setText(ConnectionSettings::stateText(installed));
    codexSetUp->setText(ConnectionSettings::setUpTitle(installed));
    codexRemove->setVisible(installed);
    // Both buttons are locked while a job runs, so a second one cannot be started from here before
    // the first has ended; the spinner shows for the same span.
    codexSetUp->setEnabled(!runner->busy());
    codexRemove->setEnabled(!runner->busy());
    codexSpinner->setVisible(runner->busy());
    codexCaption->setText(ConnectionSettings::codexCaption());
    showLine(codexLine, runner->message());
}
