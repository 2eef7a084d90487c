/*
 * Builds the task form from a TaskEditorModel and writes each edit straight back into it, so the
 * model's task is the working state and the widgets are a view of it. The constructor fills each
 * field before connecting its signal, then calls refresh() once everything exists. Later changes
 * of title or project call refresh() again to update the worktree row and the save button. save()
 * hands the model to the project store; both save() and cancel() end in closeRequested(), which
 * open() ties to the dialog.
 */
#include "TaskEditor.h"
#include "ui/Brand.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/MicButton.h"
#include "ui/views/SheetDialog.h"
#include "projects/ProjectStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kBoxHeight = 120;

// A group box whose content scrolls once it is higher than 120.
QGroupBox* scrollingBox(const QString& title, QWidget* content, const char* name)
{
    // `content` needs its layout filled before this call, because its height is read here once.
    // Content 40 high lets the scroll area range from 40 to 120; content 300 high fixes it at 120
    // and scrolls. The horizontal bar is off, as the resizable content follows the width and its
    // labels wrap.
    auto* box = new QGroupBox(title);
    box->setObjectName(QLatin1String(name));
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(kBoxHeight);
    content->adjustSize();
    scroll->setMinimumHeight(std::min(content->sizeHint().height(), kBoxHeight));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(scroll);
    return box;
}

// For text to read and copy: the mouse can select it, but it cannot be edited.
QLabel* selectable(const QString& text, const QFont& font)
{
    QLabel* label = BrandText::label(text, font, Brand::text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The description's frame: a 6-radius outline in the secondary colour at 30 %.
class DetailsFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor outline = Brand::secondary;
        // Multiplied with the colour's own alpha, so an already translucent brand colour gets
        // fainter still instead of being reset to 0.3.
        outline.setAlphaF(0.3f * outline.alphaF());
        painter.setPen(QPen(outline, 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};
}

// One text for both mic buttons, the title's and the description's.
const QString TaskEditor::kDictationHelp =
    QStringLiteral("Einsprechen (Klick: Start/Stopp, stoppt auch nach kurzer Stille)");

TaskEditor::TaskEditor(const PipelineTask& task, bool isNew, QWidget* parent)
    : QWidget(parent), rules(task, isNew)
{
    setWindowTitle(rules.heading());
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    QLabel* heading = BrandText::label(rules.heading(), Brand::font(17, QFont::Bold), Brand::text);
    heading->setObjectName(QStringLiteral("heading"));
    column->addWidget(heading);
    // Without the picker `project` stays null, so code outside projectRow() must not count on it.
    if (rules.showsProjectPicker(ProjectStore::shared()))
        column->addWidget(projectRow());
    column->addWidget(titleRow());
    column->addWidget(BrandText::label(QStringLiteral("Beschreibung & Akzeptanzkriterien"), Brand::font(11.5),
                                       BrandText::secondary()));
    column->addWidget(detailsBox());

    form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    rights = new QComboBox;
    rights->setObjectName(QStringLiteral("rights"));
    // The combo's index is the index into modes(), which both modeIndex() and setMode() work with,
    // so the items must keep that order.
    for (const TaskEditorModel::Mode& mode : TaskEditorModel::modes())
        rights->addItem(mode.label);
    rights->setCurrentIndex(rules.modeIndex());
    // Connected after the items and the selection are in place: adding the first item already
    // changes the index, and that would overwrite the task's mode.
    connect(rights, &QComboBox::currentIndexChanged, this, [this](int index) { rules.setMode(index); });
    form->addRow(QStringLiteral("Rechte"), rights);

    worktree = new QCheckBox(QStringLiteral("In eigenem git-Worktree arbeiten (parallel, ohne Konflikte)"));
    worktree->setObjectName(QStringLiteral("worktree"));
    worktree->setChecked(rules.task().useWorktree);
    connect(worktree, &QCheckBox::toggled, this, [this](bool on) { rules.task().useWorktree = on; });
    form->addRow(worktree);

    stage = new QComboBox;
    stage->setObjectName(QStringLiteral("stage"));
    for (const Stage each : allCases<Stage>())
        stage->addItem(stageLabel(each));
    // The position in allCases() stands for the stage in both directions. If the combo ever has no
    // selection, its index is -1 and value() falls back to backlog.
    stage->setCurrentIndex(int(allCases<Stage>().indexOf(rules.task().stage)));
    connect(stage, &QComboBox::currentIndexChanged, this,
            [this](int index) { rules.task().stage = allCases<Stage>().value(index, Stage::backlog); });
    form->addRow(QStringLiteral("Stufe"), stage);
    column->addLayout(form);

    // This check and the next one guard the boxes, which dereference the task's optional comments
    // and result without testing them.
    if (rules.showsComments())
        column->addWidget(commentsBox());
    if (rules.resultTitle())
        column->addWidget(resultBox());
    column->addWidget(buttonRow());
    // Comes last because it uses `form`, `worktree` and `saveButton`, which are null until their
    // rows are built.
    refresh();
}

TaskEditor* TaskEditor::open(const PipelineTask& task, bool isNew, QWidget* parent)
{
    // Created without a parent and handed to the sheet. An editor constructed directly has to be
    // connected to closeRequested() by its creator, or save() and cancel() close nothing.
    auto* editor = new TaskEditor(task, isNew);
    SheetDialog* dialog = SheetDialog::present(editor, parent);
    // Cancelling accepts the dialog as well, so the dialog's result code does not tell whether the
    // task was saved.
    connect(editor, &TaskEditor::closeRequested, dialog, &QDialog::accept);
    return editor;
}

QWidget* TaskEditor::projectRow()
{
    auto* row = new QWidget;
    auto* form = new QFormLayout(row);
    form->setContentsMargins(0, 0, 0, 0);
    project = new QComboBox;
    project->setObjectName(QStringLiteral("project"));
    for (const Project& each : ProjectStore::shared().projects()) {
        // The id travels as item data, so the handler below reads the project from the item and
        // does not depend on the list's order.
        project->addItem(each.name, each.id);
        if (each.id == rules.task().projectID)
            project->setCurrentIndex(project->count() - 1);
    }
    // Connected only after the list is filled, since refresh() needs widgets that do not exist yet
    // at that point. A new project can change whether the worktree row applies and whether saving
    // is allowed.
    connect(project, &QComboBox::currentIndexChanged, this, [this] {
        rules.task().projectID = project->currentData().toUuid();
        refresh();
    });
    form->addRow(QStringLiteral("Projekt"), project);
    return row;
}

QWidget* TaskEditor::titleRow()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    title = new QLineEdit(rules.task().title);
    title->setObjectName(QStringLiteral("title"));
    title->setPlaceholderText(QStringLiteral("Titel"));
    // The title is passed to the constructor before this connection, so building the row does not
    // trigger refresh().
    connect(title, &QLineEdit::textChanged, this, [this](const QString& text) {
        rules.task().title = text;
        refresh();
    });
    line->addWidget(title, 1);
    line->addWidget(new MicButton(title, kDictationHelp));
    return row;
}

QWidget* TaskEditor::detailsBox()
{
    auto* frame = new DetailsFrame;
    frame->setFixedHeight(130);
    auto* grid = new QGridLayout(frame);
    // A margin of 1 keeps the text field from covering the outline that the frame paints.
    grid->setContentsMargins(1, 1, 1, 1);
    details = new QPlainTextEdit(rules.task().details);
    details->setObjectName(QStringLiteral("details"));
    details->setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next field instead of typing a tab into the description.
    details->setTabChangesFocus(true);
    // Unlike the title, this does not call refresh(); a rule that makes saving depend on the
    // description would need that call.
    connect(details, &QPlainTextEdit::textChanged, this, [this] { rules.task().details = details->toPlainText(); });
    grid->addWidget(details, 0, 0);
    auto* corner = new QHBoxLayout;
    corner->setContentsMargins(0, 0, 6, 6);
    corner->addWidget(new MicButton(details, kDictationHelp));
    // Shares cell 0, 0 with the text field, so the mic button floats over its bottom right corner.
    // Being added after the field keeps it on top.
    grid->addLayout(corner, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    return frame;
}

QWidget* TaskEditor::commentsBox()
{
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(6);
    for (const TaskComment& comment : *rules.task().comments) {
        auto* entry = new QVBoxLayout;
        entry->setSpacing(1);
        QLabel* line = BrandText::label(TaskEditorModel::commentLine(comment), Brand::font(10.5),
                                        BrandText::secondary());
        line->setObjectName(QStringLiteral("commentLine"));
        entry->addWidget(line);
        entry->addWidget(selectable(comment.text, Brand::font(11.5)));
        list->addLayout(entry);
    }
    // Takes up spare height, so a few short comments stay together at the top.
    list->addStretch();
    return scrollingBox(QStringLiteral("Kommentare"), content, "comments");
}

QWidget* TaskEditor::resultBox()
{
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(selectable(*rules.task().result, Brand::font(11.5)));
    list->addStretch();
    return scrollingBox(*rules.resultTitle(), content, "result");
}

QWidget* TaskEditor::buttonRow()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch();
    auto* cancelButton = new QPushButton(QStringLiteral("Abbrechen"));
    cancelButton->setObjectName(QStringLiteral("cancel"));
    // Push buttons in a dialog are auto-default, so a focused cancel button would otherwise take
    // Return away from the save button.
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &TaskEditor::cancel);
    line->addWidget(cancelButton);
    saveButton = new BrandPrimaryButton(rules.saveLabel());
    saveButton->setObjectName(QStringLiteral("save"));
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &TaskEditor::save);
    line->addWidget(saveButton);
    return row;
}

void TaskEditor::refresh()
{
    // Hides the checkbox's whole form row. The check mark and the task's useWorktree keep their
    // values meanwhile.
    form->setRowVisible(worktree, rules.showsWorktree(ProjectStore::shared()));
    saveButton->setEnabled(rules.canSave());
}

void TaskEditor::save()
{
    // save() is public and can be called without the button, so the rule is tested here too. If it
    // fails, nothing is stored and the sheet stays open.
    if (!rules.canSave())
        return;
    rules.save(ProjectStore::shared());
    emit closeRequested();
}

void TaskEditor::cancel()
{
    emit closeRequested();
}
