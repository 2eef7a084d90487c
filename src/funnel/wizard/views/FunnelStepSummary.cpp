#include "FunnelStepSummary.h"
#include "funnel/wizard/views/FunnelStepTech.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandCard.h"
#include "ui/views/BrandText.h"
#include "core/AppEvents.h"
#include "ui/DashboardSelection.h"
#include "funnel/assist/views/HookPicker.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/FunnelBuildRunner.h"
#include "ui/views/FBSection.h"
#include "platform/DesktopOpener.h"
#include "projects/ProjectStore.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kLabelColumn = 80;
constexpr int kFileColumn = 180;
constexpr int kFileColumnSpacing = 6;
constexpr int kFileRowSpacing = 4;
constexpr int kSymbol = 13;
constexpr int kChevron = 11;

QWidget* box(QLayout* layout)
{
    auto* widget = new QWidget;
    layout->setContentsMargins(0, 0, 0, 0);
    widget->setLayout(layout);
    return widget;
}

// A row of a symbol and a text, the symbol on the first line.
QWidget* symbolLabel(const QString& symbol, const QColor& symbolColor, const QString& text, const QFont& font,
                     const QColor& color)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    QLabel* label = BrandText::label(text, font, color);
    label->setWordWrap(true);
    // As high as the text's first line, the symbol centred in it.
    auto* icon = new QLabel;
    icon->setPixmap(Symbols::icon(symbol, kSymbol, symbolColor).pixmap(kSymbol, kSymbol));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedHeight(std::max(kSymbol, QFontMetrics(font).height()));
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    return box(row);
}

QPushButton* smallButton(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setFont(Brand::font(11.5));
    return button;
}

// Goes after the current event: its own button may be what changed the draft.
template <typename Widget>
void discard(Widget*& widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
    widget = nullptr;
}

// A closed group that opens from its title; the content shows only while open.
QToolButton* disclosure(const QString& title, QWidget* content, QVBoxLayout* column)
{
    auto* toggle = new QToolButton;
    toggle->setText(title);
    toggle->setCheckable(true);
    toggle->setAutoRaise(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setFont(Brand::font(12, QFont::DemiBold));
    BrandText::setColor(toggle, Brand::text);
    toggle->setIcon(Symbols::icon(u"chevron.right"_symbol, kChevron, Brand::subtle));
    QObject::connect(toggle, &QToolButton::toggled, content, [toggle, content](bool open) {
        content->setVisible(open);
        toggle->setIcon(Symbols::icon(open ? u"chevron.down"_symbol : u"chevron.right"_symbol, kChevron,
                                      Brand::subtle));
    });
    content->hide();
    column->addWidget(toggle, 0, Qt::AlignLeft);
    column->addWidget(content);
    return toggle;
}

QCheckBox* checkBox(QVBoxLayout* column)
{
    auto* check = new QCheckBox;
    check->setFont(Brand::font(12));
    BrandText::setColor(check, Brand::text);
    column->addWidget(check);
    return check;
}

// The question as a sheet on the window; the answer comes when a button is chosen, or as a
// cancel when the window closes first.
void askInWindow(QWidget* anchor, const SummaryModel::Alert& alert, const FunnelBuildRunner::Answer& answer)
{
    auto* question = new QMessageBox(anchor->window());
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    question->setWindowTitle(QStringLiteral("Funnel bauen"));
    question->setIcon(QMessageBox::Warning);
    question->setText(alert.message);
    question->setInformativeText(alert.details);
    question->setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    for (const QString& title : alert.buttons)
        buttons.append(question->addButton(title, QMessageBox::AcceptRole));
    question->setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    question->setEscapeButton(buttons.last());
    QObject::connect(question, &QMessageBox::finished, question,
                     [question, buttons, answer] { answer(int(buttons.indexOf(question->clickedButton()))); });
    QObject::connect(question, &QObject::destroyed, [answer] { answer(-1); });
    question->open();
}
}

FunnelStepSummary::FunnelStepSummary(FunnelDraft& draft, FunnelBuildRunner& runner, QWidget* parent)
    : QWidget(parent), draft(draft), runner(runner), column(new QVBoxLayout(this))
{
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(new FBSection(QStringLiteral("Deine Entscheidungen"), QString(), decisions(), this));
    gapSlot = new QVBoxLayout;
    gapSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(gapSlot);
    column->addWidget(new FBSection(
        QStringLiteral("So geht es weiter"),
        QStringLiteral("Texte → Design-Muster → Seiten → Feinschliff. Nach jeder Stufe siehst du das Ergebnis und nimmst "
                       "es ab. Texte und Seiten werden gegen dein Briefing geprüft, Design und Endfassung zusätzlich von "
                       "einem unabhängigen Kritiker."),
        nullptr, this));
    column->addWidget(new HookPicker(draft, this));
    techToggle = disclosure(QString(), techPanel(), column);
    filesToggle = disclosure(QStringLiteral("Dateien, die entstehen"), filesPanel(), column);
    column->addWidget(switches());
    resultSlot = new QVBoxLayout;
    resultSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(resultSlot);
    column->addStretch();

    // Each visit starts with the agent switched on and without the error of an earlier visit.
    runner.setStartAgent(true);
    if (!runner.busy())
        runner.clearError();
    connect(&draft, &FunnelDraft::changed, this, &FunnelStepSummary::refresh);
    connect(&runner, &FunnelBuildRunner::changed, this, &FunnelStepSummary::refreshRunner);
    connect(&AppEvents::shared(), &AppEvents::funnelBuild, this, &FunnelStepSummary::build);
    refresh();
    refreshRunner();
}

QWidget* FunnelStepSummary::decisions()
{
    auto* card = new BrandCard;
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(6);
    for (const SummaryModel::Row& row : SummaryModel::rows(draft.config())) {
        auto* line = new QHBoxLayout;
        line->setSpacing(0);
        QLabel* label = BrandText::label(row.label, Brand::font(11.5, QFont::DemiBold), Brand::subtle);
        label->setFixedWidth(kLabelColumn);
        line->addWidget(label, 0, Qt::AlignTop);
        QLabel* value = BrandText::label(QString(), Brand::font(12), Brand::text);
        value->setWordWrap(true);
        line->addWidget(value, 1);
        values.append(value);
        rows->addLayout(line);
    }
    return card;
}

QWidget* FunnelStepSummary::techPanel()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->addWidget(new FunnelStepTech(draft));
    return panel;
}

QWidget* FunnelStepSummary::filesPanel()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(8);
    fileGrid = new QGridLayout;
    fileGrid->setContentsMargins(0, 0, 0, 0);
    fileGrid->setHorizontalSpacing(kFileColumnSpacing);
    fileGrid->setVerticalSpacing(kFileRowSpacing);
    layout->addLayout(fileGrid);
    frameworkNote = BrandText::label(QStringLiteral("Dazu AGENTS.md und CLAUDE.md über das Framework (setup.mjs --project)."),
                                     Brand::font(11), Brand::subtle);
    frameworkNote->setWordWrap(true);
    layout->addWidget(frameworkNote);
    existingNote = BrandText::label(
        QStringLiteral("Gelb markierte Dateien gibt es schon. Vor dem Ersetzen fragt NUBRIK nach."), Brand::font(11),
        Brand::amber);
    existingNote->setWordWrap(true);
    layout->addWidget(existingNote);
    return panel;
}

QWidget* FunnelStepSummary::switches()
{
    auto* layout = new QVBoxLayout;
    layout->setSpacing(18);
    startAgent = checkBox(layout);
    startAgent->setChecked(true);
    connect(startAgent, &QCheckBox::toggled, &runner, &FunnelBuildRunner::setStartAgent);
    saver = checkBox(layout);
    saver->setText(QStringLiteral("Sparmodus: Seitenbau und technische Nacharbeit mit dem schnelleren Claude-Modell, "
                                  "Texte und Design mit dem starken"));
    connect(saver, &QCheckBox::toggled, this, [this](bool on) { SummaryModel::setSwitch(draft, SummaryModel::kSparen, on); });
    autopilot = checkBox(layout);
    autopilot->setText(QStringLiteral("Autopilot: Texte und Seiten selbst abnehmen, wenn alle Prüfungen sauber sind. "
                                      "Design und Endabnahme entscheidest immer du."));
    connect(autopilot, &QCheckBox::toggled, this,
            [this](bool on) { SummaryModel::setSwitch(draft, SummaryModel::kAutopilot, on); });

    auto* busyLine = new QHBoxLayout;
    busyLine->setSpacing(8);
    busyLine->addWidget(BrandText::label(QStringLiteral("Bereite vor, lade Schriften …"), Brand::font(12), Brand::muted));
    busyLine->addWidget(BrandText::busyIndicator());
    busyLine->addStretch();
    busy = box(busyLine);
    layout->addWidget(busy);
    failure = BrandText::label(QString(), Brand::font(12), Brand::danger);
    failure->setWordWrap(true);
    layout->addWidget(failure);
    return box(layout);
}

void FunnelStepSummary::build()
{
    runner.build([window = QPointer<QWidget>(window())](const SummaryModel::Alert& alert, const FunnelBuildRunner::Answer& answer) {
        if (!window) {
            answer(-1);
            return;
        }
        askInWindow(window, alert, answer);
    });
}

void FunnelStepSummary::refresh()
{
    const FunnelConfig& c = draft.config();
    const QList<SummaryModel::Row> rows = SummaryModel::rows(c);
    for (qsizetype i = 0; i < rows.size() && i < values.size(); ++i)
        values[i]->setText(rows[i].value);
    showGaps(SummaryModel::gapSection(BriefCheck::gaps(c)));
    techToggle->setText(SummaryModel::techLabel(c));
    // What the build will write, so a missing framework shows its basic rules here already.
    const FunnelConfig planned = SummaryModel::buildable(c, runner.frameworkReady());
    const QList<SummaryModel::PlannedFile> files = SummaryModel::files(planned);
    showFiles(files);
    frameworkNote->setVisible(planned.tech.framework);
    existingNote->setVisible(std::any_of(files.begin(), files.end(), [](const auto& file) { return file.exists; }));
    startAgent->setText(SummaryModel::startAgentLabel(c));
    const QSignalBlocker blockSaver(saver);
    saver->setChecked(SummaryModel::isOn(c, SummaryModel::kSparen));
    const QSignalBlocker blockAutopilot(autopilot);
    autopilot->setChecked(SummaryModel::isOn(c, SummaryModel::kAutopilot));
    showResult(draft.lastResult());
}

void FunnelStepSummary::refreshRunner()
{
    busy->setVisible(runner.busy());
    failure->setVisible(runner.error().has_value());
    failure->setText(runner.error().value_or(QString()));
}

void FunnelStepSummary::showGaps(const std::optional<SummaryModel::GapSection>& section)
{
    const auto same = [](const std::optional<SummaryModel::GapSection>& a, const std::optional<SummaryModel::GapSection>& b) {
        return a.has_value() == b.has_value() && (!a || (a->title == b->title && a->gaps == b->gaps));
    };
    if (gaps && same(section, shownGaps))
        return;
    shownGaps = section;
    discard(gaps);
    if (!section)
        return;
    auto* list = new QVBoxLayout;
    list->setSpacing(6);
    for (const BriefCheck::Gap& gap : section->gaps) {
        auto* row = new QHBoxLayout;
        row->addWidget(symbolLabel(section->blocking ? u"exclamationmark.circle.fill"_symbol
                                                     : u"circle.dotted"_symbol,
                                   section->blocking ? Brand::amber : Brand::muted, gap.text, Brand::font(12), Brand::text),
                       1, Qt::AlignVCenter);
        QPushButton* fill = smallButton(QStringLiteral("Ergänzen"));
        const int step = gap.step;
        connect(fill, &QPushButton::clicked, this, [this, step] { SummaryModel::goTo(draft, step); });
        row->addWidget(fill, 0, Qt::AlignVCenter);
        list->addLayout(row);
    }
    gaps = new FBSection(section->title, QString(), box(list), this);
    gapSlot->addWidget(gaps);
}

int FunnelStepSummary::fileColumns() const
{
    return std::max(1, (width() + kFileColumnSpacing) / (kFileColumn + kFileColumnSpacing));
}

void FunnelStepSummary::showFiles(const QList<SummaryModel::PlannedFile>& files)
{
    const int columns = fileColumns();
    if (files == shownFiles && columns == shownColumns)
        return;
    shownFiles = files;
    shownColumns = columns;
    while (QLayoutItem* item = fileGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        const SummaryModel::PlannedFile& file = files[i];
        const QColor color = file.exists ? Brand::amber : Brand::muted;
        QWidget* entry = symbolLabel(file.exists ? u"exclamationmark.triangle"_symbol : u"doc"_symbol, color,
                                     file.path, Brand::mono(10.5), color);
        entry->setMinimumWidth(kFileColumn);
        fileGrid->addWidget(entry, int(i / columns), int(i % columns), Qt::AlignLeft | Qt::AlignTop);
    }
}

void FunnelStepSummary::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (fileColumns() != shownColumns)
        showFiles(shownFiles);
}

void FunnelStepSummary::showResult(const std::optional<FunnelWriter::Result>& last)
{
    if (result && last == shownResult)
        return;
    if (!result && !last)
        return;
    shownResult = last;
    discard(result);
    if (!last)
        return;
    result = resultCardFor(*last);
    resultSlot->addWidget(result);
}

BrandCard* FunnelStepSummary::resultCardFor(const FunnelWriter::Result& last)
{
    auto* card = new BrandCard(this, true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    layout->addWidget(symbolLabel(u"checkmark.seal.fill"_symbol, Brand::lime, SummaryModel::resultTitle(last),
                                  Brand::font(13, QFont::DemiBold), Brand::lime));
    if (const auto tail = SummaryModel::logTail(last.frameworkLog))
        layout->addWidget(BrandText::label(*tail, Brand::mono(10), Brand::subtle));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    const QString folder = last.folder;
    QPushButton* show = smallButton(QStringLiteral("Im Dateimanager zeigen"));
    connect(show, &QPushButton::clicked, this, [folder] { DesktopOpener::open(QUrl::fromLocalFile(folder)); });
    buttons->addWidget(show);
    if (const auto project = ProjectStore::shared().projectForPath(folder)) {
        QPushButton* open = smallButton(QStringLiteral("Zum Projekt"));
        const QUuid id = project->id;
        connect(open, &QPushButton::clicked, this, [id] { DashboardSelection::shared().setItem(SidebarItem::project(id)); });
        buttons->addWidget(open);
    }
    QPushButton* variant = smallButton(QStringLiteral("Variante für andere Zielgruppe"));
    connect(variant, &QPushButton::clicked, &draft, &FunnelDraft::variant);
    buttons->addWidget(variant);
    QPushButton* duplicate = smallButton(QStringLiteral("Funnel duplizieren"));
    connect(duplicate, &QPushButton::clicked, &draft, &FunnelDraft::duplicate);
    buttons->addWidget(duplicate);
    QPushButton* fresh = smallButton(QStringLiteral("Neuer Funnel"));
    connect(fresh, &QPushButton::clicked, &draft, &FunnelDraft::reset);
    buttons->addWidget(fresh);
    buttons->addStretch();
    layout->addLayout(buttons);
    return card;
}
