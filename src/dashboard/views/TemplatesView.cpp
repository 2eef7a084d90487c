/*
 * Shows the stored templates in a list and turns clicks, keys and menu choices into actions on
 * them. Rows carry the template's id, and a gesture on a row goes through that id to the store,
 * not through the row number. Editing hands a template to a TemplateEditor in a sheet; starting
 * passes it with a folder and the `starter` callback to TemplatesModel. Menus and the folder
 * dialog do not block, so their handlers keep copies of the template.
 */
#include "TemplatesView.h"

#include "TemplateEditor.h"
#include "TemplateRowDelegate.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/SheetDialog.h"
#include "dashboard/NewSessionModel.h"
#include "dashboard/TemplateListModel.h"
#include "dashboard/TemplateStore.h"
#include "sessions/Store.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TemplatesView::TemplatesView(TemplateStore& templates, Store& store, TemplatesModel::Starter starter, QWidget* parent)
    : QWidget(parent)
    , templates(templates)
    , store(store)
    , starter(std::move(starter))
    , rows(new TemplateListModel(templates, this))
    , list(new QListView(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(BrandText::label(QStringLiteral("Vorlagen"), Brand::font(22, QFont::ExtraBold), Brand::text));
    titles->addWidget(BrandText::label(
        QStringLiteral("Feste Abläufe, die du mit einem Klick in einem Projektordner startest."), Brand::font(13),
        Brand::secondary));
    header->addLayout(titles);
    header->addStretch(1);
    auto* add = new QPushButton(Symbols::icon(u"plus"_symbol, 13, Brand::text), QStringLiteral("Neu"), this);
    // A new template takes the same path as an existing one: it reaches the store when the sheet
    // is saved, so cancelling leaves no empty entry.
    connect(add, &QPushButton::clicked, this, [this] { edit(TemplatesModel::fresh()); });
    header->addWidget(add);
    column->addLayout(header);

    list->setModel(rows);
    list->setItemDelegate(new TemplateRowDelegate(list));
    // Rows can be dropped within this list only, and a drop moves the row instead of copying it.
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Key presses go to the focused list and not to this page, so eventFilter() has to catch them
    // there.
    list->installEventFilter(this);
    connect(list, &QListView::customContextMenuRequested, this, &TemplatesView::showRowMenu);
    connect(list, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        // Looked up at the time of the click; if the store no longer has the id, nothing opens.
        if (const auto item = this->templates.find(index.data(TemplateListModel::IdRole).toUuid()))
            edit(*item);
    });
    column->addWidget(list, 1);
}

QMenu* TemplatesView::startMenu(const PromptTemplate& item, QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("Starten in"), parent);
    // The action captures the template and folder by value, because it fires after this loop and
    // the caller's `item` may be gone.
    for (const QString& folder : store.favorites())
        menu->addAction(NewSessionModel::favoriteTitle(folder), this,
                        [this, item, folder] { TemplatesModel::start(item, folder, starter); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Ordner wählen …"), this, [this, item] { chooseFolderFor(item); });
    return menu;
}

QWidget* TemplatesView::edit(const PromptTemplate& item)
{
    // The editor copies the template, so `item` need not outlive this call.
    auto* editor = new TemplateEditor(item, templates);
    SheetDialog::present(editor, this);
    return editor;
}

bool TemplatesView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both keys count, since the key labelled delete on Mac keyboards arrives as Backspace.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            removeCurrent();
            // Returning true keeps the key from the list's own handling.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TemplatesView::showRowMenu(const QPoint& at)
{
    const QModelIndex index = list->indexAt(at);
    // A click below the last row gives an invalid index, whose empty data turns into the null id;
    // without a match in the store no menu opens.
    const auto item = templates.find(index.data(TemplateListModel::IdRole).toUuid());
    if (!item)
        return;
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu must live on the heap and delete itself when closed.
    // The submenu is its child and goes with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addMenu(startMenu(*item, menu));
    menu->addAction(QStringLiteral("Bearbeiten"), this, [this, item] { edit(*item); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Löschen"), this, [this, item] { templates.remove(item->id); });
    // The list reports the position in its viewport's coordinates, so the viewport has to map it
    // to the screen.
    menu->popup(list->viewport()->mapToGlobal(at));
}

void TemplatesView::chooseFolderFor(const PromptTemplate& item)
{
    auto* dialog = new QFileDialog(window());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns before a folder is chosen, so the handler holds its own copy of the template.
    // Cancelling emits no fileSelected, and nothing starts.
    connect(dialog, &QFileDialog::fileSelected, this, [this, item](const QString& folder) {
        if (!folder.isEmpty())
            TemplatesModel::startInChosen(item, folder, store, starter);
    });
    dialog->open();
}

void TemplatesView::removeCurrent()
{
    const QModelIndex index = list->currentIndex();
    // Without a current row, as in an empty list, the key does nothing.
    if (index.isValid())
        templates.remove(index.data(TemplateListModel::IdRole).toUuid());
}
