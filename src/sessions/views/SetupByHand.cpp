/*
 * Shows a command to copy and run by hand; it starts hidden, and `setCommand` decides whether it
 * appears.
 */
#include "SetupByHand.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "platform/Clipboard.h"
#include "sessions/SetupSteps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SetupByHand::SetupByHand(QWidget* parent)
    : QWidget(parent)
    , text(BrandText::label(SetupSteps::byHandText(), Brand::font(11.5, QFont::DemiBold), Brand::amber, this))
    , line(new QLineEdit(this))
    , copy(new QPushButton(QStringLiteral("Kopieren"), this))
{
    text->setWordWrap(true);
    line->setReadOnly(true);
    line->setFont(Brand::mono(11));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(text);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(line, 1);
    row->addWidget(copy);
    column->addLayout(row);
    connect(copy, &QPushButton::clicked, this, [this] {
        // Without a shared clipboard the click does nothing.
        if (Clipboard* clipboard = Clipboard::shared())
            clipboard->setText(line->text());
    });
    hide();
}

void SetupByHand::setCommand(const std::optional<QString>& command)
{
    line->setText(command.value_or(QString()));
    // Setting the text leaves the cursor at its end, so a long command would show its tail without
    // this.
    line->setCursorPosition(0);
    // Presence counts, not content: an empty string still shows the box.
    setVisible(command.has_value());
}
