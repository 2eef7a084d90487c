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
    // Untitled, the window system would show the program's file name.
    setWindowTitle(content->windowTitle().isEmpty() ? QStringLiteral("NUBRIK") : content->windowTitle());
}

SheetDialog* SheetDialog::present(QWidget* content, QWidget* parent)
{
    auto* dialog = new SheetDialog(content, parent);
    fit(content);
    dialog->open();
    return dialog;
}

void SheetDialog::fit(QWidget* content)
{
    auto* dialog = qobject_cast<SheetDialog*>(content->window());
    // The size the sheet asks for itself (the dialog's own would be its layout's, fitted to a
    // width and cached); a sheet never reaches past the window it covers.
    if (dialog && dialog->parentWidget())
        dialog->resize(
            content->sizeHint().boundedTo(dialog->parentWidget()->size()).expandedTo(dialog->minimumSizeHint()));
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
