/*
 * Stacks a text editor, a placeholder label and a microphone button in one grid cell and passes
 * text in both directions. Typed text goes out through edited(), while text from outside enters
 * through setText, which either shows it at once or parks it in `waiting` until the focus leaves.
 * The `updating` flag tells the two directions apart, so text set by the program is not reported
 * as an answer.
 */
#include "AnswerEditor.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "ui/views/MicButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QPlainTextEdit>
#include <utility>

namespace {
const QString kDictationHelp = QStringLiteral("Einsprechen (Klick: Start/Stopp, stoppt auch nach kurzer Stille)");
}

// The microphone button takes the editor in its constructor, so `edit` has to stay declared before
// `micButton` in the class: members are initialised in declaration order.
AnswerEditor::AnswerEditor(int height, QWidget* parent)
    : QWidget(parent), edit(new QPlainTextEdit(this)), micButton(new MicButton(edit, kDictationHelp)),
      placeholder(BrandText::label(QString(), Brand::font(12), Brand::subtle, this))
{
    edit->setFont(Brand::font(12.5));
    edit->setFixedHeight(height);
    edit->setTabChangesFocus(true);
    edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                                       "border-radius: 8px; padding: 4px; }")
                            .arg(Brand::card.name(), Brand::text.name(), Brand::border.name()));
    auto* stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(edit, 0, 0);

    placeholder->setWordWrap(true);
    placeholder->setContentsMargins(9, 5, 9 + kMicRoom, 5);
    // The label lies over the editor, so without this a click on the hint would not reach the text
    // below it.
    placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeholder->hide();
    stack->addWidget(placeholder, 0, 0, Qt::AlignTop);

    // Created after the editor and the placeholder, this widget is stacked above both, which keeps
    // the microphone visible and clickable.
    auto* corner = new QWidget(this);
    auto* inset = new QHBoxLayout(corner);
    inset->setContentsMargins(0, 0, kMicInset, kMicInset);
    micButton->setParent(corner);
    inset->addWidget(micButton);
    stack->addWidget(corner, 0, 0, Qt::AlignRight | Qt::AlignBottom);

    edit->installEventFilter(this);
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        // Runs before the `updating` check because the hint must follow text set by the program
        // too.
        refreshPlaceholder();
        if (updating)
            return;
        // What the user types is the newest text; an update held back for the focus is stale.
        waiting.reset();
        Q_EMIT edited(edit->toPlainText());
    });
}

void AnswerEditor::setPlaceholder(const QString& text)
{
    placeholder->setText(text);
    refreshPlaceholder();
}

void AnswerEditor::setText(const QString& text)
{
    if (edit->hasFocus())
        waiting = text;
    else
        display(text);
}

bool AnswerEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The exchange empties `waiting` before the text is shown, so one held text is applied once.
    if (watched == edit && event->type() == QEvent::FocusOut && waiting)
        display(*std::exchange(waiting, std::nullopt));
    return QWidget::eventFilter(watched, event);
}

void AnswerEditor::display(const QString& text)
{
    // Setting equal text again would still reset the cursor and the undo history, so it is
    // skipped.
    if (edit->toPlainText() == text)
        return;
    updating = true;
    edit->setPlainText(text);
    updating = false;
}

void AnswerEditor::refreshPlaceholder()
{
    placeholder->setVisible(!placeholder->text().isEmpty() && edit->document()->isEmpty());
}
