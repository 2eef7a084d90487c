/*
 * Puts a text editor with a microphone in its corner, a start button, a busy indicator and an
 * outcome line into one section and ties them to a QuickStartModel. Typing reaches the model
 * through `setSource`, and its `changed` signal runs `refresh`, which writes the model's state
 * into the widgets. `refresh` does not touch the editor, so typing cannot set off a loop.
 */
#include "QuickStartBox.h"
#include "ui/Symbols.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "ui/views/MicButton.h"
#include "funnel/model/QuickStartModel.h"
#include "funnel/wizard/views/TrailingIconButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
constexpr int kEditorHeight = 84;
constexpr int kMicInset = 6;

QWidget* framed(QPlainTextEdit* editor, QWidget* parent)
{
    editor->setFont(Brand::font(12.5));
    editor->setFixedHeight(kEditorHeight);
    editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                                         "border-radius: 8px; padding: 4px; }")
                              .arg(Brand::card.name(), Brand::text.name(),
                                   Brand::border.name()));
    auto* box = new QWidget(parent);
    auto* stack = new QGridLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(editor, 0, 0);
    // The microphone sits in the editor's bottom-trailing corner.
    auto* corner = new QWidget(box);
    auto* inset = new QHBoxLayout(corner);
    inset->setContentsMargins(0, 0, kMicInset, kMicInset);
    inset->addWidget(new MicButton(editor, QStringLiteral("Einsprechen (Klick: Start/Stopp, stoppt auch nach kurzer Stille)"), corner));
    // Shares the editor's grid cell and, being added later, lies on top of it. The alignment keeps
    // `corner` at its own small size; without it the widget would fill the cell and cover the
    // whole editor.
    stack->addWidget(corner, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    return box;
}
}

QuickStartBox::QuickStartBox(FunnelDraft& draft, QWidget* parent)
    : FBSection(QStringLiteral("Schnellstart"),
                QStringLiteral("Sprich frei drauflos, kopier Notizen hinein oder gib deine Webseite an. Claude füllt "
                               "die Felder aus, du prüfst nur noch."),
                nullptr, parent),
      m(new QuickStartModel(draft, this)), source(new QPlainTextEdit), fill(new TrailingIconButton(QString(), u"wand.and.stars"_symbol)),
      busy(BrandText::busyIndicator()), note(BrandText::label(QString(), Brand::font(11.5), Brand::muted))
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(framed(source, body));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(fill);
    row->addWidget(busy);
    note->setWordWrap(true);
    row->addWidget(note, 1);
    column->addLayout(row);
    setContent(body);

    connect(source, &QPlainTextEdit::textChanged, this, [this] { m->setSource(source->toPlainText()); });
    connect(fill, &QPushButton::clicked, m, &QuickStartModel::run);
    connect(m, &QuickStartModel::changed, this, &QuickStartBox::refresh);
    // No `changed` has arrived yet and the button was made without a label, so the first state is
    // drawn by hand.
    refresh();
}

void QuickStartBox::refresh()
{
    fill->setText(m->buttonLabel());
    fill->setEnabled(m->canRun());
    // The label switches between texts of different length, so the layout has to ask for the
    // button's size again.
    fill->updateGeometry();
    busy->setVisible(m->busy());
    note->setVisible(m->note().has_value());
    note->setText(m->note().value_or(QString()));
}
