/*
 * A dialog that shows whether a project is ready to go online and offers to save it as a ZIP
 * archive or to publish it. The state lives in the model `m`: the buttons ask the user where
 * needed and then call the model, and its changed signal leads to refresh(), which sets all
 * changing widgets from the model again. The two questions are held as callable members,
 * chooseArchive and confirm, so they can be swapped without touching save() and publish(). open()
 * is the usual way in, as it also starts the model.
 */
#include "PublishSheet.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "core/Text.h"
#include "platform/DesktopOpener.h"
#include "ui/views/Hairline.h"
#include "ui/views/SecondaryButton.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 500;
constexpr int kPadding = 20;
constexpr int kRowSpacing = 14;
constexpr int kIconSize = 16;
constexpr int kBulletLines = 2;

// Proposes the file name in the user's home folder. A cancelled dialog returns an empty path,
// which becomes nullopt, so the caller can tell it from a choice.
std::optional<QString> askForArchive(QWidget* sheet, const QString& proposed)
{
    const QString path = QFileDialog::getSaveFileName(sheet, PublishSheetModel::zipTitle, QDir::home().filePath(proposed),
                                                      QStringLiteral("ZIP-Archiv (*.zip)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// Blocks until the box is answered. Only the confirm button counts as yes; Escape or closing the
// box gives a different clickedButton() and therefore false.
bool askToPublish(QWidget* sheet, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, title, QMessageBox::NoButton, sheet);
    box.setInformativeText(text);
    // The title holds the project's name: shown as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::WindowModal);
    QPushButton* go = box.addButton(PublishSheetModel::confirmButton, QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == go;
}

// The text in at most `lines` lines of `width`, the last one cut with "…".
QString clippedToLines(const QString& text, const QFont& font, int width, int lines)
{
    // Lays the text out in the font and width of the later label, to learn where its lines break.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QString shown;
    for (int index = 0; index < lines; ++index) {
        // An invalid line means that the text is used up, so a short text ends the loop before the
        // limit.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength());
        // True only if text is left over after the last allowed line. With two lines of 40
        // characters each, a text of 100 is cut since 80 < 100, while one of 80 stays whole.
        const bool last = index == lines - 1 && line.textStart() + line.textLength() < text.size();
        // The last line is elided from its start to the end of the whole text. Its own part alone
        // would fit the width and get no "…". The pieces are joined without line breaks, as the
        // label wraps them itself.
        shown += last ? QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width) : part;
    }
    layout.endLayout();
    return shown;
}

}

PublishSheet::PublishSheet(const Project& project, QWidget* parent)
    : QDialog(parent), m(project), chooseArchive(askForArchive), confirm(askToPublish), statusIcon(new QLabel),
      statusText(BrandText::label(QString(), Brand::font(13), Brand::text)), checkingIndicator(BrandText::busyIndicator()),
      bulletColumn(new QVBoxLayout), leftOutText(BrandText::label(QString(), Brand::font(12), BrandText::secondary())),
      actions(new QWidget),
      zip(SecondaryButton::make(PublishSheetModel::zipTitle, u"square.and.arrow.down"_symbol)),
      vercel(SecondaryButton::make(PublishSheetModel::vercelTitle, u"globe"_symbol)), busyIndicator(BrandText::busyIndicator()),
      link(new QPushButton), messageText(BrandText::label(QString(), Brand::font(12), BrandText::secondary()))
{
    setWindowTitle(m.title());
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kRowSpacing);
    // Ties the dialog to its size hint, so it grows and shrinks as messages, bullets and the link
    // come and go.
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto* title = BrandText::label(m.title(), Brand::font(17, QFont::Bold), Brand::text);
    // 500 - 2 * 20 = 460 pixels. Together with the margins this holds the size hint at the full
    // width of at least 500, even when the other lines are short.
    title->setFixedWidth(kWidth - 2 * kPadding);
    title->setWordWrap(true);
    column->addWidget(title);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    statusRow->addWidget(checkingIndicator);
    statusRow->addWidget(statusIcon);
    statusText->setWordWrap(true);
    statusRow->addWidget(statusText, 1);
    column->addLayout(statusRow);
    bulletColumn->setSpacing(kRowSpacing);
    column->addLayout(bulletColumn);

    auto* hint = BrandText::label(PublishSheetModel::hint, Brand::font(12), BrandText::secondary());
    hint->setWordWrap(true);
    column->addWidget(hint);
    leftOutText->setWordWrap(true);
    leftOutText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(leftOutText);
    column->addWidget(new Hairline);

    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    zip->setToolTip(PublishSheetModel::zipTip);
    actionRow->addWidget(zip);
    actionRow->addWidget(vercel);
    actionRow->addWidget(busyIndicator);
    actionRow->addStretch();
    column->addWidget(actions);

    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(Brand::font(13, QFont::DemiBold));
    BrandText::setColor(link, Brand::lime);
    link->setStyleSheet(QStringLiteral("text-align: left; padding: 0;"));
    column->addWidget(link);
    messageText->setWordWrap(true);
    messageText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(messageText);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    auto* close = new QPushButton(QStringLiteral("Schließen"));
    close->setFont(Brand::font(13));
    closeRow->addWidget(close);
    column->addLayout(closeRow);

    connect(zip, &QPushButton::clicked, this, &PublishSheet::save);
    connect(vercel, &QPushButton::clicked, this, &PublishSheet::publish);
    connect(link, &QPushButton::clicked, this, [this] {
        // The address is read from the model at the click, so it is the current one and not one
        // from the time of connecting.
        if (const auto address = m.link())
            DesktopOpener::open(*address);
    });
    // Escape rejects the dialog as well, at any time.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m, &PublishSheetModel::changed, this, &PublishSheet::refresh);
    // No change has been signalled yet, so this first call hides the empty lines and sets the
    // buttons.
    refresh();
}

// The sheet deletes itself when it is closed, so a caller should keep the pointer only weakly, as
// ProjectPage does with its QPointer. The model starts after the constructor has connected its
// signal, so its changes reach the widgets.
PublishSheet* PublishSheet::open(const Project& project, QWidget* parent)
{
    auto* sheet = new PublishSheet(project, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->model().start();
    sheet->show();
    return sheet;
}

void PublishSheet::save()
{
    // Asks for a file only while the actions are open. A cancelled choice leaves the model
    // untouched.
    if (!m.actionsOpen())
        return;
    if (const auto archive = chooseArchive(this, m.archiveName()))
        m.exportZip(*archive);
}

void PublishSheet::publish()
{
    // The order matters: the question appears only when publishing is possible, and the model is
    // called only after a yes.
    if (m.canPublish() && confirm(this, m.confirmTitle(), PublishSheetModel::confirmText))
        m.publish();
}

void PublishSheet::refresh()
{
    showStatus();
    showBullets();
    const auto leftOut = m.leftOutText();
    // An absent text hides its label and empties it, so no old text remains. The link and the
    // message follow the same rule.
    leftOutText->setVisible(leftOut.has_value());
    leftOutText->setText(leftOut.value_or(QString()));
    actions->setEnabled(m.actionsOpen());
    // The button sits inside `actions`, so it can be clicked only if both actionsOpen() and
    // canPublish() hold.
    vercel->setEnabled(m.canPublish());
    vercel->setToolTip(Text::verbatim(m.vercelTip()));
    busyIndicator->setVisible(m.isBusy());
    const auto address = m.link();
    link->setVisible(address.has_value());
    link->setText(address ? address->toString() : QString());
    messageText->setVisible(m.message().has_value());
    messageText->setText(m.message().value_or(QString()));
}

void PublishSheet::showStatus()
{
    const PublishSheetModel::Status status = m.status();
    const bool passed = status.check == PublishSheetModel::Check::passed;
    // A running check keeps the normal text colour, a passed one is lime, and any other result is
    // amber. Icon and text share the colour.
    const QColor color = status.check == PublishSheetModel::Check::running ? Brand::text : passed ? Brand::lime : Brand::amber;
    checkingIndicator->setVisible(status.check == PublishSheetModel::Check::running);
    statusIcon->setVisible(!status.symbol.isEmpty());
    if (!status.symbol.isEmpty())
        statusIcon->setPixmap(Symbols::icon(status.symbol, kIconSize, color).pixmap(kIconSize, kIconSize));
    statusText->setText(status.text);
    BrandText::setColor(statusText, color);
}

void PublishSheet::showBullets()
{
    const QStringList texts = m.bullets();
    // The full texts are compared, not the clipped ones. Equal lists keep their labels, so the
    // many other changes of the model do not rebuild them.
    if (texts == shownBullets)
        return;
    shownBullets = texts;
    for (QLabel* old : std::as_const(bullets)) {
        // deleteLater() destroys the label only once the event loop runs, so it is taken out of
        // the layout right away to make room for the new ones.
        bulletColumn->removeWidget(old);
        old->deleteLater();
    }
    bullets.clear();
    // The same font is used for measuring and for the label; with another one the clipped text
    // could need more than two lines.
    const QFont font = Brand::font(11.5);
    for (const QString& text : texts) {
        auto* label = BrandText::label(clippedToLines(text, font, kWidth - 2 * kPadding, kBulletLines), font,
                                       BrandText::secondary());
        label->setWordWrap(true);
        // The label may be cut, so the tooltip carries the whole text.
        label->setToolTip(Text::verbatim(text));
        bulletColumn->addWidget(label);
        bullets.append(label);
    }
}
