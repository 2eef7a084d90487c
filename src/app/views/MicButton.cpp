/*
 * Connects one text to the shared dictation engine. Each button has its own id, which toggle()
 * passes when starting and compares with the engine's owner to tell its own dictation from another
 * button's. The engine's changed signal drives refresh(), so the buttons follow its state without
 * knowing each other.
 */
#include "MicButton.h"
#include "app/Brand.h"
#include "app/Dictation.h"
#include "app/Symbols.h"

#include <QPlainTextEdit>
#include <QUuid>

// The lambdas keep the bare field pointer, so the field must live as long as they can be called.
MicButton::MicButton(QPlainTextEdit* field, const QString& help, QWidget* parent)
    : MicButton([field] { return field->toPlainText(); }, [field](const QString& text) { field->setPlainText(text); },
                help, parent)
{
}

MicButton::MicButton(std::function<QString()> get, std::function<void(const QString&)> set, const QString& help,
                     QWidget* parent)
    : QToolButton(parent), get(std::move(get)), set(std::move(set)), help(help),
      id(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, &MicButton::toggle);
    connect(&Dictation::shared(), &Dictation::changed, this, &MicButton::refresh);
    refresh();
}

void MicButton::toggle()
{
    Dictation& dictation = Dictation::shared();
    if (dictation.owner() == id) {
        dictation.stop();
        return;
    }
    // The text from before the dictation is kept, and each result is appended to it rather than to
    // the current content. With base "Hallo", the results "schöne" and then "schöne Welt" give
    // "Hallo schöne" and then "Hallo schöne Welt", with no repeats.
    base = get();
    dictation.start(id, [this](const QString& text) { set(base.isEmpty() ? text : base + QLatin1Char(' ') + text); });
}

void MicButton::refresh()
{
    const Dictation& dictation = Dictation::shared();
    const bool mine = dictation.owner() == id;
    setEnabled(dictation.isAvailable());
    setIcon(Symbols::icon(mine ? QStringLiteral("mic.fill") : QStringLiteral("mic"), 14,
                          mine ? Brand::lime : Brand::subtle));
    setToolTip(dictation.isAvailable() ? help : help + QStringLiteral("\nDiktat ist auf diesem Rechner nicht verfügbar."));
}
