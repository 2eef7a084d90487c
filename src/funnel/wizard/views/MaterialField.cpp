/*
 * Keeps a list of the draft's material files on screen, with buttons to add and remove them. The
 * buttons pass the draft to MaterialFieldModel and touch no row themselves; the draft's changed
 * signal then brings control to refresh(), which rebuilds the rows. `shown` holds the paths the
 * present rows stand for, so refresh() can tell whether there is anything to rebuild and
 * shownNames() can answer without looking at widgets.
 */
#include "MaterialField.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/MaterialFieldModel.h"
#include "ui/views/FBSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 14;
const char* const kPathProperty = "materialPath";
}

MaterialField::MaterialField(FunnelDraft& draft, QWidget* parent)
    : QWidget(parent), draft(draft), add(new QPushButton(QStringLiteral("Dateien wählen …"))), rows(new QVBoxLayout),
      rowBox(new QWidget)
{
    add->setIcon(Symbols::icon(u"photo.on.rectangle"_symbol, kIconSize, Brand::text));
    add->setFont(Brand::font(12));
    // Inside the constructor a plain `draft` names the parameter, which the lambda does not
    // capture; `this->draft` reaches the member.
    connect(add, &QPushButton::clicked, this, [this] { MaterialFieldModel::add(this->draft); });
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    rowBox->setLayout(rows);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(add, 0, Qt::AlignLeft);
    column->addWidget(rowBox);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FBSection(QStringLiteral("Fotos und Unterlagen"),
                                    QStringLiteral("Echte Fotos machen den größten Unterschied. Die Dateien werden nach "
                                                   "material/ kopiert."),
                                    content));
    connect(&draft, &FunnelDraft::changed, this, &MaterialField::refresh);
    // The signal reports later changes only, so files already in the draft need this first call to
    // get their rows.
    refresh();
}

QStringList MaterialField::shownNames() const
{
    QStringList names;
    for (const QString& path : shown)
        names.append(MaterialFieldModel::fileName(path));
    return names;
}

QPushButton* MaterialField::removeButton(const QString& path) const
{
    // The search is recursive because each button sits inside its row widget, not directly in
    // rowBox. Rows taken out by refresh() have lost their parent and are not found, even while
    // they await deletion.
    for (auto* button : rowBox->findChildren<QPushButton*>())
        if (button->property(kPathProperty).toString() == path)
            return button;
    return nullptr;
}

void MaterialField::refresh()
{
    const QStringList files = MaterialFieldModel::files(draft.config());
    // An equal list, order included, keeps its row widgets when something else in the draft has
    // changed.
    if (files == shown)
        return;
    shown = files;
    // A row may go while its own button's click is still being delivered.
    while (QLayoutItem* item = rows->takeAt(0)) {
        QWidget* row = item->widget();
        // Deletes only the layout's item; the row widget lives on and is dealt with separately
        // below.
        delete item;
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
    for (const QString& path : files) {
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel;
        icon->setPixmap(Symbols::icon(u"doc"_symbol, kIconSize, Brand::subtle).pixmap(kIconSize, kIconSize));
        auto* remove = new QPushButton;
        remove->setFlat(true);
        remove->setIcon(Symbols::icon(u"xmark"_symbol, kIconSize, Brand::subtle));
        remove->setToolTip(QStringLiteral("Entfernen"));
        remove->setProperty(kPathProperty, path);
        // The path is captured by value, because `files` ends with this call while the button
        // lives on.
        connect(remove, &QPushButton::clicked, this, [this, path] { MaterialFieldModel::remove(draft, path); });
        row->addWidget(icon);
        row->addWidget(BrandText::label(MaterialFieldModel::fileName(path), Brand::font(12), Brand::text));
        row->addStretch();
        row->addWidget(remove);
        rows->addWidget(line);
    }
}
