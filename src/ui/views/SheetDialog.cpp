#include "SheetDialog.h"
#include "ui/views/BrandStyle.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

SheetDialog::SheetDialog(QWidget* content, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    BrandStyle::applyRoot(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    setWindowTitle(content->windowTitle());
}

SheetDialog* SheetDialog::present(QWidget* content, QWidget* parent)
{
    auto* dialog = new SheetDialog(content, parent);
    // A sheet never reaches past the window it covers.
    if (parent)
        dialog->resize(dialog->sizeHint().boundedTo(parent->window()->size()).expandedTo(dialog->minimumSizeHint()));
    dialog->open();
    return dialog;
}

QHBoxLayout* SheetDialog::buttonRow(QPushButton* cancel, QPushButton* primary)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    cancel->setAutoDefault(false);
    row->addWidget(cancel);
    primary->setDefault(true);
    row->addWidget(primary);
    return row;
}
