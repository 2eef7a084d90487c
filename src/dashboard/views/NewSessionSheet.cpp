/*
 * Collects agent, folder and first prompt for a new session and starts it. The widgets hold no
 * rules of their own: each change is written into `rules`, which decides whether a start is
 * allowed, what the hint says and how the run begins. Folder changes go through `refresh`, prompt
 * changes through `showHint` alone. The start button closes the window first and then reports a
 * background run, if there is one, through `startedInBackground`.
 */
#include "NewSessionSheet.h"

#include "PromptEditor.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "ui/views/SegmentedControl.h"
#include "ui/views/SettingsSection.h"
#include "dashboard/TemplateStore.h"
#include "ui/views/FolderField.h"
#include "sessions/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

NewSessionSheet::NewSessionSheet(Store& store, NewSessionModel::Starter starter, QWidget* parent)
    : QWidget(parent)
    , rules(store, std::move(starter))
    , agents(new SegmentedControl(agentChoices(), this))
    , folder(new FolderField(QStringLiteral("Ordner der Sitzung"), false, this))
    , prompt(new PromptEditor(110, this))
{
    setWindowTitle(QStringLiteral("Neue Sitzung"));
    setFixedWidth(540);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(BrandText::label(QStringLiteral("Neue Sitzung"), Brand::font(17, QFont::Bold), Brand::text));

    auto* picker = new QHBoxLayout;
    picker->setSpacing(0);
    picker->addWidget(BrandText::label(QStringLiteral("KI-Agent"), Brand::font(13), Brand::text));
    picker->addSpacing(10);
    agents->setObjectName(QStringLiteral("agent"));
    agents->setFixedWidth(240);
    // Preselected before `picked` is connected, so filling the control cannot write back into
    // `rules`.
    agents->setValue(rawValue(rules.agent));
    picker->addWidget(agents);
    picker->addStretch(1);
    column->addLayout(picker);
    // A raw value that matches no agent falls back to `Agent::claude`.
    connect(agents, &SegmentedControl::picked, this,
            [this](const QString& agent) { rules.agent = fromRaw<Agent>(agent).value_or(Agent::claude); });

    folder->setPath(rules.folder);
    connect(folder, &FolderField::pathChanged, this, [this](const QString& path) {
        rules.folder = path;
        refresh();
    });
    column->addWidget(folder);
    // Favorites are read once, here: without any, the row is left out, and ones added later do not
    // appear in an open sheet.
    if (!store.favorites().isEmpty())
        column->addWidget(favoritesRow(store));
    column->addWidget(BrandText::label(QStringLiteral("Erster Prompt (optional)"), Brand::font(11.5), Brand::secondary));
    connect(prompt, &PromptEditor::textChanged, this, [this](const QString& text) {
        rules.prompt = text;
        // Only the hint depends on the prompt; the start's folder check reads the disk.
        showHint();
    });
    column->addWidget(prompt);
    column->addWidget(bottomRow());
    hint = SettingsSection::caption(QString(), this);
    hint->setObjectName(QStringLiteral("backgroundHint"));
    hint->setAlignment(Qt::AlignRight);
    column->addWidget(hint);
    // Last, because `start` and `hint` must both exist to get their first state.
    refresh();
}

// One line of favorite folders. Both scroll bars are off and the height is fixed to the buttons,
// so many favorites neither widen the sheet nor wrap.
QWidget* NewSessionSheet::favoritesRow(Store& store)
{
    auto* scroll = new QScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    for (const QString& path : store.favorites()) {
        auto* button = new QPushButton(NewSessionModel::favoriteTitle(path), row);
        button->setFont(Brand::font(11.5));
        // `path` is copied into the handler, since the loop's reference ends with the loop. The
        // handler sets `rules.folder` and refreshes by itself, so it does not depend on the field
        // reporting a path set from code.
        connect(button, &QPushButton::clicked, this, [this, path] {
            rules.folder = path;
            folder->setPath(path);
            refresh();
        });
        line->addWidget(button);
    }
    line->addStretch(1);
    scroll->setWidget(row);
    // Measured after the buttons are in, otherwise the hint would miss their height.
    scroll->setFixedHeight(row->sizeHint().height());
    return scroll;
}

QWidget* NewSessionSheet::bottomRow()
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* templates = new QToolButton(row);
    templates->setText(QStringLiteral("Vorlage einsetzen"));
    templates->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(templates);
    // The menu is rebuilt at each opening, so it shows the templates as they are then. Each action
    // keeps its own copy of the template, independent of the list it came from.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (const PromptTemplate& item : TemplateStore::shared().items())
            menu->addAction(item.name, this, [this, item] {
                // The template changes the rules first and the editor follows. The editor's
                // `textChanged` then writes the same text back to `rules.prompt` and renews the
                // hint.
                rules.applyTemplate(item);
                prompt->setText(rules.prompt);
            });
    });
    templates->setMenu(menu);
    line->addWidget(templates);
    line->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), row);
    connect(cancel, &QPushButton::clicked, this, [this] { window()->close(); });
    line->addWidget(cancel);
    start = new QPushButton(QStringLiteral("Im Terminal starten"), row);
    start->setDefault(true);
    connect(start, &QPushButton::clicked, this, [this] {
        // Asked again at the click: the folder can have vanished from the disk since the last
        // `refresh` enabled the button.
        if (!rules.canStart())
            return;
        // `rules.start()` runs after the window is closed. A null run means there is nothing in
        // the background to report, so no signal follows.
        window()->close();
        if (const BackgroundRuns::RunPtr run = rules.start())
            emit startedInBackground(run);
    });
    line->addWidget(start);
    return row;
}

void NewSessionSheet::refresh()
{
    // `start` and `hint` are null until the constructor's last steps, and the folder field is
    // connected before that.
    if (start)
        start->setEnabled(rules.canStart());
    showHint();
}

void NewSessionSheet::showHint()
{
    if (hint) {
        hint->setText(rules.backgroundHint());
        // Hidden when empty, so the blank line takes no room in the column.
        hint->setVisible(!hint->text().isEmpty());
    }
}
