/*
 * Shows the form for a project made from a template and passes its input on to a model that
 * decides whether and how the project is created. Edits are written to the model at once; sync()
 * goes the other way and brings preview, button and error text up to date. run() creates the
 * project, and only on success does it close the window and call the callback handed in.
 */
#include "NeuesPremiumProjekt.h"
#include "ui/Brand.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandText.h"
#include "ui/views/MicButton.h"
#include "core/Text.h"
#include "ui/views/FolderField.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 560, kMicInset = 6;
const QString kMicHelp = QStringLiteral("Einsprechen (Klick: Start/Stopp, stoppt auch nach kurzer Stille)");
}

NeuesPremiumProjekt::NeuesPremiumProjekt(PremiumStore::Vorlage vorlage, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent)
    , m(std::move(vorlage))
    , onDone(std::move(onDone))
    , nameEdit(new QLineEdit)
    , folder(new FolderField(QStringLiteral("Übergeordneter Ordner"), false))
    , preview(BrandText::label({}, Brand::mono(11), Brand::subtle))
    , git(new QCheckBox(QStringLiteral("git-Repository anlegen")))
    , start(new QCheckBox(NeuesPremiumProjektModel::startLabel()))
    , errorText(BrandText::label({}, Brand::font(11.5), Brand::danger))
    , create(new BrandPrimaryButton(QStringLiteral("Anlegen")))
{
    BrandStyle::applyRoot(this);
    setFixedWidth(kWidth);
    // Has to be set before create() can run, so that the model can put its question about
    // replacing to the user in the middle of the call.
    m.confirmReplace = [this](const QString& question) { return askReplace(question); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(BrandText::label(QStringLiteral("Projekt aus Vorlage"), Brand::font(17, QFont::Bold), Brand::text));
    auto* plan = BrandText::label(QStringLiteral("Bauplan: ") + m.vorlage().titel, Brand::font(12), Brand::subtle);
    plan->setWordWrap(true);
    column->addWidget(plan);

    nameEdit->setPlaceholderText(QStringLiteral("Projektname"));
    // The start value is set before the signal is connected, here as with the folder, so sync()
    // does not run on a half-built form; the call at the end of the constructor covers it.
    nameEdit->setText(m.name);
    connect(nameEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m.name = text;
        sync();
    });
    column->addWidget(nameEdit);
    column->addWidget(editor(QStringLiteral("Dein Angebot (was verkaufst du, Preis, Ergebnis)"), &NeuesPremiumProjektModel::angebot, 60));
    column->addWidget(editor(QStringLiteral("Deine Zielgruppe"), &NeuesPremiumProjektModel::zielgruppe, 44));
    column->addWidget(editor(QStringLiteral("Deine Marke und Positionierung (optional)"), &NeuesPremiumProjektModel::marke, 44));

    folder->setPath(m.parent);
    connect(folder, &FolderField::pathChanged, this, [this](const QString& path) {
        m.parent = path;
        sync();
    });
    column->addWidget(folder);
    column->addWidget(preview);
    git->setChecked(m.gitInit);
    // The two check boxes only store their state. They do not call sync(), so preview and button
    // are not worked out again for them.
    connect(git, &QCheckBox::toggled, this, [this](bool on) { m.gitInit = on; });
    column->addWidget(git);
    start->setChecked(m.start);
    connect(start, &QCheckBox::toggled, this, [this](bool on) { m.start = on; });
    column->addWidget(start);
    errorText->setWordWrap(true);
    column->addWidget(errorText);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"));
    connect(cancel, &QPushButton::clicked, this, [this] { window()->close(); });
    buttons->addWidget(cancel);
    // Inside a dialog this lets Enter press the button.
    create->setDefault(true);
    create->setAutoDefault(true);
    connect(create, &QPushButton::clicked, this, &NeuesPremiumProjekt::run);
    buttons->addWidget(create);
    column->addLayout(buttons);
    sync();
}

// Takes the model's field as a pointer to member, so one function serves all three texts. Each
// edit overwrites the field with the whole text, without a sync().
QWidget* NeuesPremiumProjekt::editor(const QString& label, QString NeuesPremiumProjektModel::*field, int height)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(BrandText::label(label, Brand::font(11.5), BrandText::secondary()));
    auto* text = new QPlainTextEdit;
    text->setFixedHeight(height);
    text->setFont(Brand::font(12.5));
    // The right padding of 28 keeps the text from running under the microphone button.
    text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                                       "border-radius: 6px; padding: 2px 28px 2px 4px; }")
                            .arg(Brand::card.name(), Brand::text.name(), Brand::border.name()));
    connect(text, &QPlainTextEdit::textChanged, this, [this, text, field] { m.*field = text->toPlainText(); });
    auto* stack = new QGridLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(text, 0, 0);
    // The microphone sits in the editor's bottom-trailing corner.
    auto* corner = new QWidget;
    auto* inset = new QHBoxLayout(corner);
    inset->setContentsMargins(0, 0, kMicInset, kMicInset);
    inset->addWidget(new MicButton(text, kMicHelp, corner));
    // Same grid cell as the editor: the two overlap, and the corner lies on top because it was
    // added later.
    stack->addWidget(corner, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    column->addLayout(stack);
    return box;
}

void NeuesPremiumProjekt::sync()
{
    // 560 less the margins of 20 on either side leaves 520 for the line. It is shortened in the
    // middle so that its start and end stay readable; the tooltip carries the full line.
    preview->setText(QFontMetrics(preview->font()).elidedText(m.previewLine(), Qt::ElideMiddle, kWidth - 40));
    preview->setToolTip(Text::verbatim(m.previewLine()));
    create->setEnabled(m.canCreate());
    errorText->setText(m.error().value_or(QString()));
    // Hidden when there is no error, so that the empty label takes up no room in the column.
    errorText->setVisible(m.error().has_value());
}

void NeuesPremiumProjekt::run()
{
    if (!m.canCreate())
        return;
    const auto outcome = m.create();
    // Needed on failure too: this is what brings the error from create() into view while the form
    // stays open.
    sync();
    if (outcome != NeuesPremiumProjektModel::Outcome::created)
        return;
    // Copied first, so that the call after close() no longer depends on this widget. An empty
    // callback is allowed.
    const auto done = onDone;
    window()->close();
    if (done)
        done();
}

// Blocks until the user answers. Only a click on the replace button gives true; Escape or closing
// the box counts as the reject button and gives false. Plain text keeps characters in the question
// from being read as markup.
bool NeuesPremiumProjekt::askReplace(const QString& question)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Projekt aus Vorlage"), question, QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    QPushButton* replace = box.addButton(QStringLiteral("Ersetzen"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == replace;
}
