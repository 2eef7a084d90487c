/*
 * Lists the store's prompts and builds a form for the chosen one, with a project picker, a field
 * per open placeholder, the action buttons and a preview. select() puts the prompt into `state`
 * and showPrompt() builds a new page from it. From then on each edit writes to `state` and calls
 * refresh(), which updates the existing widgets, so the field being typed in is not replaced. The
 * widgets are disposable, and a new page takes the project and the field values back out of
 * `state`.
 */
#include "FrameworkPrompts.h"
#include "FrameworkListSplit.h"
#include "ui/Brand.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/WrappedLabel.h"
#include "ui/views/MicButton.h"
#include "projects/FrameworkStore.h"
#include "ui/views/FolderField.h"
#include "projects/ProjectStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
using Model = FrameworkPromptsModel;
const QString kMicHelp = QStringLiteral("Einsprechen (Klick: Start/Stopp, stoppt auch nach kurzer Stille)");

// A one-line text box that MicButton can dictate into.
QPlainTextEdit* lineBox()
{
    auto* edit = new QPlainTextEdit;
    // Without wrapping or scroll bars, a long text scrolls sideways within the one visible line.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next field instead of being typed into the text.
    edit->setTabChangesFocus(true);
    // One line of the font plus 14 pixels for frame and margins: a line spacing of 16 gives a
    // height of 30.
    edit->setFixedHeight(QFontMetrics(edit->font()).lineSpacing() + 14);
    return edit;
}
}

FrameworkPrompts::FrameworkPrompts(QWidget* parent)
    : QWidget(parent)
    , detail(new QScrollArea)
    , split(new FrameworkListSplit(FrameworkRowDelegate::Kind::prompt, QStringLiteral("Wähle links einen Prompt."), detail))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    detail->setWidgetResizable(true);
    detail->setFrameShape(QFrame::NoFrame);
    row->addWidget(split);

    connect(split, &FrameworkListSplit::picked, this, &FrameworkPrompts::select);
    connect(&FrameworkStore::shared(), &FrameworkStore::changed, this, &FrameworkPrompts::fillList);
    fillList();
}

QListView* FrameworkPrompts::list() const
{
    return split->list();
}

QLabel* FrameworkPrompts::hint() const
{
    return split->hint();
}

QWidget* FrameworkPrompts::input(const QString& placeholder) const
{
    // Gives null for a placeholder that the current page has no field for.
    return inputs.value(placeholder);
}

bool FrameworkPrompts::showsHint() const
{
    return split->showsHint();
}

void FrameworkPrompts::fillList()
{
    // The store announces every change, such as the offered version; the choice and the
    // values stay while the prompts do.
    const QList<FrameworkPrompt>& prompts = FrameworkStore::shared().prompts();
    if (prompts == listed)
        return;
    // This copy is what the next change is compared with. Storing it before the rows are rebuilt
    // keeps the two in step.
    listed = prompts;
    split->items()->clear();
    for (const FrameworkPrompt& prompt : prompts) {
        auto* item = new QStandardItem(prompt.title);
        item->setData(prompt.zweck, FrameworkRowDelegate::kDetailRole);
        split->items()->appendRow(item);
    }
    // Clearing the rows drops the list's current row without a signal, so the model's choice is
    // dropped here and the hint takes over.
    state.select(std::nullopt);
    showPrompt();
}

void FrameworkPrompts::select(int row)
{
    const QList<FrameworkPrompt>& prompts = FrameworkStore::shared().prompts();
    // The prompt is copied out of the store's list. Row -1, sent when no row is current, becomes
    // an empty choice.
    state.select(row >= 0 && row < prompts.size() ? std::optional(prompts[row]) : std::nullopt);
    // If the row was not current yet, this runs select() a second time through picked, so `state`
    // has to be set before it. For a click in the list the row is current already and nothing is
    // sent.
    split->markCurrent(row);
    showPrompt();
}

void FrameworkPrompts::showPrompt()
{
    // The fields go away with their page, so the map is emptied before a new page fills it. With
    // no prompt chosen the old page merely stays hidden behind the hint, so the other widget
    // pointers still refer to live widgets.
    inputs.clear();
    heading = nullptr;
    if (!state.selected()) {
        split->showDetail(false);
        return;
    }
    const FrameworkPrompt& prompt = *state.selected();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);
    column->addWidget(BrandText::wrappedLabel(prompt.title, Brand::font(20, QFont::Black), Brand::text));
    if (!prompt.zweck.isEmpty())
        column->addWidget(BrandText::wrappedLabel(prompt.zweck, Brand::font(12.5), Brand::muted));
    if (!prompt.wann.isEmpty())
        column->addWidget(BrandText::wrappedLabel(QStringLiteral("◷ ") + prompt.wann, Brand::font(11.5), Brand::subtle));

    picker = new QComboBox;
    picker->setMaximumWidth(360);
    picker->setToolTip(QStringLiteral("Projekt"));
    picker->addItem(QStringLiteral("Projekt wählen …"));
    for (const Project& project : ProjectStore::shared().projects()) {
        picker->addItem(project.name, project.id);
        // A new page starts with the project chosen on the previous one, matched by id.
        if (project.id == state.projekt)
            picker->setCurrentIndex(picker->count() - 1);
    }
    // Connected after filling, because the first added entry becomes current by itself and the
    // handler would clear the stored project. That first entry has no id and so stands for "none".
    connect(picker, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant id = picker->itemData(index);
        state.projekt = id.isValid() ? std::optional<QUuid>(id.toUuid()) : std::nullopt;
        refresh();
    });
    column->addWidget(picker);

    const QStringList open = Model::openPlaceholders(prompt);
    if (!open.isEmpty()) {
        // The heading exists only when there is something to fill in; otherwise it stays null.
        heading = BrandText::label(QStringLiteral("Platzhalter ausfüllen"), Brand::font(12, QFont::DemiBold), Brand::muted);
        column->addWidget(heading);
        for (const QString& name : open)
            column->addWidget(placeholderInput(name));
    }
    column->addWidget(BrandText::wrappedLabel(QStringLiteral("FRAMEWORK_PFAD und PROJEKTNAME setzt NUBRIK automatisch ein. Leere "
                                             "Platzhalter bleiben stehen, der Agent fragt dann nach."),
                              Brand::font(11), Brand::subtle));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    start = new BrandPrimaryButton(QStringLiteral("Im Agenten starten"));
    copy = new QPushButton(QStringLiteral("Kopieren"));
    info = BrandText::label({}, Brand::font(11.5), Brand::subtle);
    connect(start, &QPushButton::clicked, this, [this] {
        // The outcome is shown by refresh(), which reads the info text and the enabled state back
        // from `state`.
        state.starten();
        refresh();
    });
    connect(copy, &QPushButton::clicked, this, [this] {
        state.copy();
        refresh();
    });
    buttons->addWidget(start);
    buttons->addWidget(copy);
    buttons->addWidget(info);
    buttons->addStretch(1);
    column->addLayout(buttons);

    preview = new QPlainTextEdit;
    preview->setReadOnly(true);
    preview->setFont(Brand::mono(11.5));
    preview->setMinimumHeight(160);
    preview->setStyleSheet(QStringLiteral("QPlainTextEdit{background:%1;border:none;border-radius:10px;padding:12px;}")
                               .arg(Brand::card.name()));
    column->addWidget(preview);
    column->addStretch(1);
    // Deletes the previous page with all its widgets, so by now the members must point to the new
    // ones.
    detail->setWidget(page);
    split->showDetail(true);
    // Has to come last: it writes to the start button, the info label and the preview, which are
    // all in place only now.
    refresh();
}

QWidget* FrameworkPrompts::placeholderInput(const QString& name)
{
    if (Model::isFolder(name)) {
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(BrandText::label(Model::label(name), Brand::font(11), Brand::muted));
        auto* field = new FolderField(name, false);
        // The stored value is set before the signal is connected, so filling the field does not
        // count as an edit.
        field->setPath(state.value(name));
        connect(field, &FolderField::pathChanged, this, [this, name](const QString& path) {
            state.setValue(name, path);
            refresh();
        });
        column->addWidget(field);
        // The map holds the field itself and not the box around it, so input() returns the widget
        // that takes the value.
        inputs.insert(name, field);
        return box;
    }
    auto* box = new QWidget;
    box->setMaximumWidth(480);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    QPlainTextEdit* edit = lineBox();
    edit->setPlaceholderText(Model::label(name));
    edit->setPlainText(state.value(name));
    // Fires for every change of the text, typed or dictated, so the preview follows both. As
    // above, the stored text is already in the field by then.
    connect(edit, &QPlainTextEdit::textChanged, this, [this, name, edit] {
        state.setValue(name, edit->toPlainText());
        refresh();
    });
    row->addWidget(edit, 1);
    row->addWidget(new MicButton(edit, kMicHelp, box));
    inputs.insert(name, edit);
    return box;
}

void FrameworkPrompts::refresh()
{
    // The preview is the last of these widgets to be created, so once it exists the start button
    // and the info label do too.
    if (!preview)
        return;
    start->setEnabled(state.canStart());
    info->setText(state.info.value_or(QString()));
    info->setVisible(state.info.has_value());
    const QString text = state.preview();
    // Setting the text again would lose the reader's selection and scroll position, so an
    // unchanged preview is left alone.
    if (preview->toPlainText() != text)
        preview->setPlainText(text);
}
