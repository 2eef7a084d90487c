/*
 * Builds the form for starting a project or adopting an existing folder and keeps it in step with
 * one rule object, rules. Each input's signal handler writes its value into rules and then calls
 * refresh(), which reads visibility, notes, problems and the create button's state back out of
 * rules. The widgets hold no decisions of their own, so a new field needs both halves: a handler
 * that stores and a line in refresh() that shows. The finished sheet sits in a dialog that closes
 * on closeRequested.
 */
#include "NewProjectSheet.h"
#include "core/WaitPool.h"
#include "platform/Git.h"
#include "projects/views/BriefFields.h"
#include "ui/Brand.h"
#include "ui/views/BareLayout.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/SegmentedControl.h"
#include "ui/views/SheetDialog.h"
#include "ui/views/FolderField.h"
#include "ui/views/OneLineLabel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Initial values are set on the mode, check box and agent controls before their signals are
// connected. A handler running this early would enter refresh(), which uses widgets created
// further down.
NewProjectSheet::NewProjectSheet(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Projekt anlegen"));
    setFixedWidth(kWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(12);
    heading = BrandText::label(windowTitle(), Brand::font(17, QFont::Bold), Brand::text);
    outer->addWidget(heading);
    // The form scrolls between the title and the buttons once the window it covers is too low.
    auto* fields = new QWidget;
    QVBoxLayout* column = BareLayout::bareColumn(12);
    fields->setLayout(column);

    // The segment ids are numbers in text form and are cast straight to Mode, so these labels must
    // stand in the order of its enumerators.
    const QStringList modeLabels{QStringLiteral("Neues Projekt"), QStringLiteral("Vorhandenen Ordner \u00FCbernehmen")};
    auto* modes = new SegmentedControl(SegmentedControl::numbered(modeLabels));
    modes->setValue(QString::number(int(rules.mode)));
    modes->setObjectName(QStringLiteral("mode"));
    column->addWidget(modes);
    connect(modes, &SegmentedControl::picked, this, [this](const QString& id) {
        rules.mode = NewProjectModel::Mode(id.toInt());
        refresh();
    });
    addFolderRows(column);

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    auto* kinds = BriefFields::kindPicker(rules.kind);
    connect(kinds, &SegmentedControl::picked, this, [this](const QString& id) {
        rules.kind = allCases<ProjectKind>().value(id.toInt());
        refresh();
    });
    form->addRow(QStringLiteral("Art"), kinds);
    column->addLayout(form);

    brief = new BriefFields;
    // The texts flow one way, from the fields into rules. refresh() hands back just the kind and
    // the goal-only state, so typing is not disturbed by a text being set again.
    connect(brief, &BriefFields::edited, this, [this](BriefFields::Field field, const QString& text) {
        switch (field) {
        case BriefFields::Field::goal: rules.goal = text; break;
        case BriefFields::Field::audience: rules.audience = text; break;
        case BriefFields::Field::offer: rules.offer = text; break;
        case BriefFields::Field::doneWhen: rules.doneWhen = text; break;
        }
        refresh();
    });
    column->addWidget(brief);

    gitInit = new QCheckBox(QStringLiteral("git-Repository anlegen"));
    gitInit->setObjectName(QStringLiteral("gitInit"));
    gitInit->setChecked(rules.gitInit);
    connect(gitInit, &QCheckBox::toggled, this, [this](bool on) {
        rules.gitInit = on;
        refresh();
    });
    column->addWidget(gitInit);
    gitNote = BrandText::label(QString(), Brand::font(11.5), Brand::amber);
    gitNote->setObjectName(QStringLiteral("gitNote"));
    gitNote->setWordWrap(true);
    // The lines to run are copied from here.
    gitNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    gitNote->hide();
    column->addWidget(gitNote);
    // The result goes into rules first; the following refresh() then asks rules.gitNote() again,
    // so the note can change without any input from the user. An empty optional means there is no
    // problem to report.
    WaitPool::run(this, [] { return Git::missingIdentity(QString()); }, [this](const std::optional<QString>& why) {
        rules.gitIdentityProblem = why;
        refresh();
    });

    auto* agentForm = new QFormLayout;
    agentForm->setContentsMargins(0, 0, 0, 0);
    // Three orders must agree here: the labels, the numeric values of Agent used to select the
    // segment, and allCases<Agent>() used to turn a picked id back into an agent.
    auto* agents = new SegmentedControl(SegmentedControl::numbered({label(Agent::claude), label(Agent::codex)}));
    agents->setValue(QString::number(int(rules.agent)));
    agents->setObjectName(QStringLiteral("agent"));
    connect(agents, &SegmentedControl::picked, this, [this](const QString& id) {
        rules.agent = allCases<Agent>().value(id.toInt());
        refresh();
    });
    agentForm->addRow(QStringLiteral("KI-Agent"), agents);
    column->addLayout(agentForm);

    kickoff = new QCheckBox;
    kickoff->setObjectName(QStringLiteral("kickoff"));
    kickoff->setChecked(rules.kickoff);
    connect(kickoff, &QCheckBox::toggled, this, [this](bool on) {
        rules.kickoff = on;
        refresh();
    });
    column->addWidget(kickoff);

    error = BrandText::label(QString(), Brand::font(11.5), Brand::danger);
    error->setObjectName(QStringLiteral("error"));
    error->setWordWrap(true);
    column->addWidget(error);

    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"));
    connect(cancel, &QPushButton::clicked, this, &NewProjectSheet::closeRequested);
    createButton = new BrandPrimaryButton(QStringLiteral("Anlegen"));
    createButton->setObjectName(QStringLiteral("create"));
    connect(createButton, &QPushButton::clicked, this, &NewProjectSheet::create);
    // Room the sheet has to spare stays above its buttons.
    column->addStretch(1);
    body = BareLayout::scrollingWhenLow(fields);
    outer->addWidget(body, 1);
    buttons = SheetDialog::buttonRow(cancel, createButton);
    outer->addLayout(buttons);
    // Has to come last: refresh() uses nearly every widget made above, and showing one before it
    // has a parent would open it as a window of its own.
    refresh();
}

// Adds up the three stacked parts, the two gaps between them and the outer margins. With a heading
// of 24, a form of 500 and buttons of 32, that is 20 + 556 + 2 * 12 + 20 = 620. Until the scroll
// area exists there is nothing to add up, so the default answer is used.
QSize NewProjectSheet::sizeHint() const
{
    if (!body)
        return QWidget::sizeHint();
    // A scroll area asks for at most 24 lines; the sheet asks for its whole form.
    const QMargins margins = layout()->contentsMargins();
    const int parts = heading->sizeHint().height() + body->widget()->sizeHint().height() + buttons->sizeHint().height();
    return {kWidth, margins.top() + parts + 2 * layout()->spacing() + margins.bottom()};
}

// Cancelling and a successful create both arrive as closeRequested and both accept the dialog, so
// its result code does not tell them apart.
NewProjectSheet* NewProjectSheet::open(QWidget* parent)
{
    auto* sheet = new NewProjectSheet;
    SheetDialog* dialog = SheetDialog::present(sheet, parent);
    connect(sheet, &NewProjectSheet::closeRequested, dialog, &QDialog::accept);
    return sheet;
}

// The name and the problem line serve both modes, while refresh() swaps the existing-folder field
// for the parent folder and its line.
void NewProjectSheet::addFolderRows(QBoxLayout* box)
{
    existing = new FolderField(QStringLiteral("Vorhandener Projektordner"), true);
    connect(existing, &FolderField::pathChanged, this, [this](const QString& path) {
        rules.setExisting(path);
        // setExisting() may change the name in rules. Setting an equal text would still move the
        // cursor, so it is skipped; a different one also passes through the textChanged handler,
        // which stores the same name again.
        if (name->text() != rules.name)
            name->setText(rules.name);
        refresh();
    });
    box->addWidget(existing);

    name = new QLineEdit;
    name->setObjectName(QStringLiteral("name"));
    name->setPlaceholderText(QStringLiteral("Name"));
    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
        rules.name = text;
        refresh();
    });
    box->addWidget(name);

    parentFolder = new FolderField(QStringLiteral("\u00DCbergeordneter Ordner"), false);
    parentFolder->setPath(rules.parent);
    connect(parentFolder, &FolderField::pathChanged, this, [this](const QString& path) {
        rules.parent = path;
        refresh();
    });
    box->addWidget(parentFolder);

    folderLine = BrandText::oneLineLabel(QString(), Brand::mono(11), Brand::subtle);
    folderLine->setObjectName(QStringLiteral("folderLine"));
    folderLine->setElideMode(Qt::ElideMiddle);
    box->addWidget(folderLine);

    problem = BrandText::label(QString(), Brand::font(11.5), Brand::danger);
    problem->setObjectName(QStringLiteral("problem"));
    box->addWidget(problem);
}

// Safe to repeat at any time, since it derives everything from rules. Visibility and texts must be
// settled before the height is measured at the end, because layouts leave hidden widgets out.
void NewProjectSheet::refresh()
{
    const bool fresh = rules.mode == NewProjectModel::Mode::newFolder;
    existing->setVisible(!fresh);
    parentFolder->setVisible(fresh);
    folderLine->setVisible(fresh);
    gitInit->setVisible(fresh);
    const auto note = rules.gitNote();
    gitNote->setText(note.value_or(QString()));
    gitNote->setVisible(note.has_value());
    folderLine->setFullText(rules.folderLine());
    const auto why = rules.folderProblem();
    problem->setText(why.value_or(QString()));
    problem->setVisible(why.has_value());
    brief->setKind(rules.kind);
    brief->setGoalOnly(rules.goalOnly());
    kickoff->setText(rules.kickoffLabel());
    error->setText(rules.error.value_or(QString()));
    error->setVisible(rules.error.has_value());
    createButton->setEnabled(rules.canCreate());
    // Fields shown or hidden change the height the sheet asks for; its window follows.
    if (const int height = sizeHint().height(); height != askedHeight) {
        // Remembering the height keeps the window from being fitted again on each keystroke that
        // leaves the form as tall as before.
        askedHeight = height;
        SheetDialog::fit(this);
    }
}

void NewProjectSheet::create()
{
    if (!rules.canCreate())
        return;
    // On failure the sheet stays open with its input, and refresh() shows whatever rules.error now
    // holds.
    if (rules.create())
        emit closeRequested();
    else
        refresh();
}
