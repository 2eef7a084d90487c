/*
 * Shows a briefing one question at a time on top of a model that holds the position, the answers
 * and any error. The constructor builds the widgets once; showQuestion then moves the model and
 * loads the question's texts, and refresh draws the rest from the model. Typing goes into the
 * model and refreshes, while buttons, progress pieces and Escape lead to showQuestion, later or
 * finish. The latter two emit closeRequested only when the model reports success; otherwise the
 * sheet stays open and refresh shows what the model reports.
 */
#include "BriefingSheet.h"
#include "FramedEditor.h"
#include "ui/Brand.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/SheetDialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// One question's piece of the progress bar: a 5-high capsule in 6 points of clickable space.
class ProgressPiece : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

    void setColor(const QColor& color)
    {
        // The colour is read only when painting, so a new one has to ask for a repaint.
        fill = color;
        update();
    }
    QColor color() const { return fill; }
    // The height of 17 is the capsule's 5 with 6 above and 6 below. The width is just a starting
    // point, since the row lets the pieces expand.
    QSize sizeHint() const override { return {20, 17}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // QAbstractButton draws nothing of its own, so this capsule is the button's whole look.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // A radius of 2.5 is half the height of 5, which makes the ends full half circles.
        painter.drawRoundedRect(QRectF(0, 6, width(), 5), 2.5, 2.5);
    }

private:
    QColor fill = Brand::border;
};

// An open question takes the border colour, the same as a piece that was never coloured. The shown
// one is white at 60 percent, 153 of 255.
QColor pieceColor(BriefingSheetModel::Piece piece)
{
    switch (piece) {
    case BriefingSheetModel::Piece::given: return Brand::lime;
    case BriefingSheetModel::Piece::shown: return QColor(255, 255, 255, 153);
    case BriefingSheetModel::Piece::open: break;
    }
    return Brand::border;
}
}

BriefingSheet::BriefingSheet(const Project& project, QWidget* parent)
    : QWidget(parent), rules(project)
{
    setWindowTitle(rules.header());
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->addWidget(BrandText::label(rules.header(), Brand::font(13, QFont::DemiBold), BrandText::secondary()));
    header->addStretch();
    position = BrandText::label(QString(), Brand::font(12), BrandText::secondary());
    position->setObjectName(QStringLiteral("position"));
    header->addWidget(position);
    column->addLayout(header);
    column->addWidget(progressRow());

    auto* question = new QHBoxLayout;
    question->setSpacing(8);
    title = BrandText::label(QString(), Brand::font(20, QFont::Bold), Brand::text);
    title->setObjectName(QStringLiteral("title"));
    title->setWordWrap(true);
    question->addWidget(title, 0, Qt::AlignBaseline);
    tag = BrandText::label(QStringLiteral("freiwillig"), Brand::font(11), BrandText::secondary());
    tag->setObjectName(QStringLiteral("optional"));
    question->addWidget(tag, 0, Qt::AlignBaseline);
    question->addStretch();
    column->addLayout(question);

    hint = BrandText::label(QString(), Brand::font(13), BrandText::secondary());
    hint->setWordWrap(true);
    column->addWidget(hint);

    answer = new FramedEditor(150, 14);
    answer->editor()->setObjectName(QStringLiteral("answer"));
    // Reacts to typing only: showQuestion blocks the editor's signals while it loads an answer.
    connect(answer->editor(), &QPlainTextEdit::textChanged, this, [this] {
        rules.setAnswer(answer->editor()->toPlainText());
        refresh();
    });
    column->addWidget(answer);

    openLine = BrandText::label(QString(), Brand::font(11.5), Brand::amber);
    openLine->setObjectName(QStringLiteral("openLine"));
    openLine->setWordWrap(true);
    column->addWidget(openLine);
    error = BrandText::label(QString(), Brand::font(11.5), Brand::danger);
    error->setObjectName(QStringLiteral("error"));
    error->setWordWrap(true);
    column->addWidget(error);
    column->addWidget(buttonRow());

    // Escape is "Später" here, which saves before closing.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &BriefingSheet::later);
    // Escape then works while the focus is on the sheet or inside it, such as in the answer field.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // Has to come last, because refresh touches the labels, pieces and buttons created above.
    showQuestion(0);
}

BriefingSheet* BriefingSheet::open(const Project& project, QWidget* parent)
{
    auto* sheet = new BriefingSheet(project);
    SheetDialog* dialog = SheetDialog::present(sheet, parent);
    // Both later and finish end in accept, so the dialog's result does not tell which one closed
    // the sheet.
    connect(sheet, &BriefingSheet::closeRequested, dialog, &QDialog::accept);
    return sheet;
}

QWidget* BriefingSheet::progressRow()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // Pieces are appended in question order, so a place in `pieces` is also the question's index;
    // refresh relies on that.
    for (int i = 0; i < rules.questions().size(); ++i) {
        auto* piece = new ProgressPiece;
        piece->setObjectName(QStringLiteral("piece%1").arg(i));
        piece->setToolTip(rules.questions().at(i).title);
        piece->setAccessibleName(rules.questions().at(i).title);
        piece->setCursor(Qt::PointingHandCursor);
        piece->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A piece jumps straight to its question, whether or not the ones before it are answered.
        connect(piece, &QAbstractButton::clicked, this, [this, i] { showQuestion(i); });
        line->addWidget(piece);
        pieces.append(piece);
    }
    return row;
}

QWidget* BriefingSheet::buttonRow()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* laterButton = new QPushButton(QStringLiteral("Sp\u00E4ter"));
    laterButton->setObjectName(QStringLiteral("later"));
    // In a dialog push buttons are auto-default, and Return could otherwise press this one.
    laterButton->setAutoDefault(false);
    connect(laterButton, &QPushButton::clicked, this, &BriefingSheet::later);
    line->addWidget(laterButton);
    line->addStretch();
    back = new QPushButton(QStringLiteral("Zur\u00FCck"));
    back->setObjectName(QStringLiteral("back"));
    back->setAutoDefault(false);
    // refresh disables this button on the first question, so the index does not fall below 0.
    connect(back, &QPushButton::clicked, this, [this] { showQuestion(rules.index() - 1); });
    line->addWidget(back);
    next = new BrandPrimaryButton(QStringLiteral("Weiter"));
    next->setObjectName(QStringLiteral("next"));
    // A hidden button's shortcut does not fire, so on the last question, where `done` takes this
    // button's place, the keys do nothing.
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(next, &QPushButton::clicked, this, [this] { showQuestion(rules.index() + 1); });
    line->addWidget(next);
    // The label is chosen once, by the same condition that makes finish call saveAndStart or save.
    done = new BrandPrimaryButton(rules.startsBuild() ? QStringLiteral("Speichern und loslegen")
                                                      : QStringLiteral("Speichern"));
    done->setObjectName(QStringLiteral("done"));
    connect(done, &QPushButton::clicked, this, &BriefingSheet::finish);
    line->addWidget(done);
    return row;
}

void BriefingSheet::showQuestion(int index)
{
    rules.setIndex(index);
    // The index is read back from the model, so title, hint and answer belong to the question it
    // is really on. There has to be at least one question.
    const Briefing::Question& shown = rules.questions().at(rules.index());
    title->setText(shown.title);
    hint->setText(shown.hint);
    // Without the blocker, loading the text would fire textChanged and write it straight back as
    // an answer. Only the editor's own signals are held, until this method ends.
    const QSignalBlocker quiet(answer->editor());
    answer->editor()->setPlainText(rules.answer());
    refresh();
}

void BriefingSheet::refresh()
{
    position->setText(rules.position());
    // The cast holds because progressRow puts nothing but ProgressPiece objects into the list.
    for (int i = 0; i < pieces.size(); ++i)
        static_cast<ProgressPiece*>(pieces.at(i))->setColor(pieceColor(rules.piece(i)));
    tag->setVisible(rules.showsOptionalTag());
    const QString open = rules.openLine();
    openLine->setText(open);
    // An empty label would still take up room in the column, so it is hidden; the error below is
    // treated the same way.
    openLine->setVisible(!open.isEmpty());
    error->setText(rules.error().value_or(QString()));
    error->setVisible(rules.error().has_value());
    back->setEnabled(rules.index() > 0);
    // Exactly one of `next` and `done` is visible, depending on whether this is the last question.
    next->setVisible(!rules.isLast());
    done->setVisible(rules.isLast());
    // A plain save is possible with questions still open; a save that also starts the build waits
    // until the model allows it.
    done->setEnabled(!rules.startsBuild() || rules.canStartBuild());
}

void BriefingSheet::later()
{
    // If the model refuses, the sheet stays open with the typed answers, and refresh brings up the
    // error.
    if (rules.later())
        emit closeRequested();
    else
        refresh();
}

void BriefingSheet::finish()
{
    const bool saved = rules.startsBuild() ? rules.saveAndStart() : rules.save();
    if (saved)
        emit closeRequested();
    else
        refresh();
}
