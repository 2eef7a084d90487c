/*
 * Keeps one folder path in step with a line edit, a folder panel, a recent-folders menu and drops.
 * Typing goes through typed, which leaves the text alone; the other three ways end in choose,
 * which also rewrites the text. Both update the stored path first, then refresh the status and
 * emit pathChanged, so a listener already finds the new state. setPath takes the same steps
 * without the signal.
 */
#include "FolderField.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/DropFilter.h"
#include "ui/FolderCheck.h"
#include "ui/FolderFieldModel.h"
#include "ui/RecentFolders.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kStatusIcon = 12;

// The lime ring over the path field while a drop hovers; lets every click through.
class DropRing : public QWidget {
public:
    explicit DropRing(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The inset is half the 1.5 pen width, so the whole stroke stays inside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
        painter.setPen(QPen(Brand::lime, 1.5));
        painter.drawPath(shape);
    }
};

// The first local file of a drag; empty when it carries none.
QString firstLocalFile(const QList<QUrl>& urls)
{
    // Other links are passed over, so a web address ahead of a file does not hide the file.
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}
}

FolderField::FolderField(const QString& placeholder, bool showStatus, QWidget* parent)
    : QWidget(parent), edit(new QLineEdit(this)), ring(new DropRing(edit)),
      pick(new QPushButton(QStringLiteral("Ordner wählen …"), this)), recent(new QToolButton(this))
{
    edit->setObjectName(QStringLiteral("folderPath"));
    edit->setFont(Brand::mono(12));
    edit->setPlaceholderText(placeholder);
    // Lets eventFilter see the edit lose focus, the moment to show the stored form again.
    edit->installEventFilter(this);
    // The filter becomes a child of the edit and is deleted with it, so no pointer is kept.
    new DropFilter(edit, {.usable = [](const QMimeData& data) { return !firstLocalFile(data.urls()).isEmpty(); },
                          .mark = [this](bool targeted) { setTargeted(targeted); },
                          .take = [this](const QList<QUrl>& urls) { return drop(urls); }});
    // textEdited fires for user input only. textChanged would also fire on the setText in
    // showStored and feed the display form back in as typing.
    connect(edit, &QLineEdit::textEdited, this, &FolderField::typed);
    connect(pick, &QPushButton::clicked, this, &FolderField::pickInPanel);

    recent->setObjectName(QStringLiteral("recentFolders"));
    recent->setIcon(Symbols::icon(u"clock.arrow.circlepath"_symbol, 16, Brand::muted));
    recent->setToolTip(QStringLiteral("Zuletzt benutzte Ordner"));
    recent->setAutoRaise(true);
    recent->setPopupMode(QToolButton::InstantPopup);
    recent->setMenu(new QMenu(recent));
    // The menu is built anew each time it opens, so it shows the current list.
    connect(recent->menu(), &QMenu::aboutToShow, this, &FolderField::fillRecentMenu);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(edit, 1);
    row->addWidget(pick);
    row->addWidget(recent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(row);
    if (showStatus) {
        statusIcon = new QLabel(this);
        statusText = BrandText::label(QString(), Brand::font(11), Brand::subtle, this);
        statusText->setObjectName(QStringLiteral("folderStatus"));
        auto* line = new QHBoxLayout;
        line->setSpacing(5);
        line->addWidget(statusIcon);
        line->addWidget(statusText, 1);
        column->addLayout(line);
    }
    refresh();
}

void FolderField::setPath(const QString& path)
{
    stored = path;
    if (!edit->hasFocus())
        showStored();
    refresh();
}

void FolderField::setAppendName(const QString& name)
{
    // Counts for later choices only; the path already stored stays as it is.
    appendName = name;
}

void FolderField::refresh()
{
    // An empty list would open an empty menu, so the button is hidden instead.
    recent->setVisible(!RecentFolders::list().isEmpty());
    if (!statusText)
        return;
    const auto line = FolderFieldModel::statusLine(FolderCheck::status(stored));
    statusText->setText(line.text);
    BrandText::setColor(statusText, line.color);
    statusIcon->setPixmap(Symbols::icon(line.symbol, kStatusIcon, line.color).pixmap(kStatusIcon, kStatusIcon));
}

void FolderField::showStored()
{
    edit->setText(FolderCheck::display(stored));
}

void FolderField::typed(const QString& text)
{
    // The text stays as typed while focused, so blanks inside a name can be typed.
    stored = FolderCheck::expand(text);
    refresh();
    emit pathChanged(stored);
}

void FolderField::choose(const QString& folder)
{
    stored = FolderFieldModel::choose(folder, appendName);
    // Rewrites the text even while the edit has focus, since the path did not come from typing.
    showStored();
    refresh();
    emit pathChanged(stored);
}

void FolderField::pickInPanel()
{
    // Cancelling the panel yields no folder and leaves the path and its listeners untouched.
    if (const auto folder = FolderCheck::pick(stored, QStringLiteral("Wählen")))
        choose(*folder);
}

void FolderField::fillRecentMenu()
{
    QMenu* menu = recent->menu();
    menu->clear();
    // The folder is captured by value, because the action runs long after this loop has ended.
    for (const QString& folder : RecentFolders::list())
        menu->addAction(FolderCheck::display(folder), this, [this, folder] { choose(folder); });
}

bool FolderField::drop(const QList<QUrl>& urls)
{
    const QString file = firstLocalFile(urls);
    // False makes the DropFilter ignore the drop.
    if (file.isEmpty())
        return false;
    choose(FolderFieldModel::droppedFolder(file));
    return true;
}

void FolderField::setTargeted(bool value)
{
    targeted = value;
    // The ring is not in a layout, so it takes the edit's present size each time it is shown or
    // hidden.
    ring->setGeometry(edit->rect());
    ring->setVisible(value);
}

bool FolderField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit && event->type() == QEvent::FocusOut)
        showStored();
    // The event is only observed here; the edit still handles its own loss of focus.
    return QWidget::eventFilter(watched, event);
}

void FolderField::showEvent(QShowEvent* event)
{
    // The disk and the recent list may have changed while the field was hidden.
    refresh();
    QWidget::showEvent(event);
}

void FolderField::changeEvent(QEvent* event)
{
    // Back in the window: the folder may have changed on disk meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
    QWidget::changeEvent(event);
}
