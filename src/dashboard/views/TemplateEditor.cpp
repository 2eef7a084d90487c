/*
 * Edits a template in a sheet without touching the stored one. The constructor takes a copy into
 * `working`, and typing in the fields changes that copy. Name and prompt edits also run refresh(),
 * which derives the title and the state of the delete and save buttons from the copy. The store
 * hears of the edits when the save handler passes the copy on; cancelling drops them.
 */
#include "TemplateEditor.h"

#include "PromptEditor.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "dashboard/TemplateStore.h"
#include "dashboard/TemplatesModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TemplateEditor::TemplateEditor(const PromptTemplate& item, TemplateStore& templates, QWidget* parent)
    : QWidget(parent)
    , working(item)
    , templates(templates)
    , title(BrandText::label(QString(), Brand::font(17, QFont::Bold), Brand::text, this))
    , name(new QLineEdit(item.name, this))
    , icon(new QLineEdit(item.icon, this))
    , prompt(new PromptEditor(160, this))
    , remove(new QPushButton(QStringLiteral("Löschen"), this))
    , save(new QPushButton(QStringLiteral("Sichern"), this))
{
    setWindowTitle(QStringLiteral("Vorlage"));
    setFixedWidth(500);
    name->setPlaceholderText(QStringLiteral("Name"));
    icon->setPlaceholderText(QStringLiteral("SF-Symbol (z. B. bolt, hammer)"));
    prompt->setText(item.prompt);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(title);
    column->addWidget(name);
    column->addWidget(icon);
    column->addWidget(prompt);
    auto* footer = new QHBoxLayout;
    footer->addWidget(remove);
    footer->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    footer->addWidget(cancel);
    footer->addWidget(save);
    save->setDefault(true);
    column->addLayout(footer);

    // Connected after the fields got their initial texts, so filling them does not run these
    // handlers.
    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
        working.name = text;
        refresh();
    });
    // Goes into the copy without a refresh(); a title or button rule that came to depend on the
    // icon would need one here.
    connect(icon, &QLineEdit::textChanged, this, [this](const QString& text) { working.icon = text; });
    connect(prompt, &PromptEditor::textChanged, this, [this](const QString& text) {
        working.prompt = text;
        refresh();
    });
    // window() is the top-level window around this widget, so the whole sheet closes and not just
    // its content.
    connect(cancel, &QPushButton::clicked, this, [this] { window()->close(); });
    connect(save, &QPushButton::clicked, this, [this] {
        // Asks the rule that enables the button once more at the moment of writing; a copy that
        // fails it leaves the sheet open.
        if (!TemplatesModel::canSave(working))
            return;
        // Needs `this->`: the bare name would mean the constructor's parameter, which the lambda
        // does not capture.
        this->templates.save(working);
        window()->close();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        this->templates.remove(working.id);
        window()->close();
    });
    // No handler has run yet, so the title and buttons get their first state here.
    refresh();
}

void TemplateEditor::refresh()
{
    title->setText(TemplatesModel::editorTitle(working));
    remove->setVisible(TemplatesModel::offersDelete(working, templates));
    save->setEnabled(TemplatesModel::canSave(working));
}
