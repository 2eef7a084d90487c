/*
 * Builds the settings form section by section and keeps its controls in step with two sources, the
 * Defaults and the Store. A user's input goes straight to its setting, and the change signals lead
 * back to showSettings and showStore, which refill the controls. That circle stays open because
 * most handlers listen to signals that Qt sends for user input but not for setters, and the
 * timeout slider is blocked while it is refilled. A request to reveal a section takes its own
 * path: it is held in sectionToReveal until the page is visible, then carried out by a queued
 * revealSection.
 */
#include "SettingsView.h"

#include "agents/Karvex.h"
#include "dashboard/views/AgentSettingsSection.h"
#include "ui/Brand.h"
#include "ui/Dictation.h"
#include "ui/DictationHotkey.h"
#include "ui/Symbols.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandText.h"
#include "core/AppEvents.h"
#include "dashboard/SettingsModel.h"
#include "dashboard/views/ConnectionSettingsView.h"
#include "ui/views/SettingsSection.h"
#include "ui/views/FolderField.h"
#include "ui/views/OneLineLabel.h"
#include "notch/NotchController.h"
#include "sessions/Store.h"
#include "ui/DashboardSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {
// Used twice: as the page's layout margin and as the gap revealSection leaves above a section. A
// section at y 620 is scrolled to 600, so its header doesn't stick to the top edge.
constexpr int kPageMargin = 20;

// Each entry carries its stored value as item data, which the activated handlers write to the
// setting. Entries stand in the order of `options`, and selectValue relies on that.
QComboBox* picker(const QList<SettingsModel::Option>& options, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (const SettingsModel::Option& option : options)
        box->addItem(option.title, option.value);
    return box;
}

// The index is looked up in `options` and applied to the box, so this must be the same list the
// box was filled from. setCurrentIndex doesn't send activated, so nothing is written back.
void selectValue(QComboBox* box, const QList<SettingsModel::Option>& options, const QString& value)
{
    box->setCurrentIndex(AgentSettingsModel::indexOf(options, value));
}
}

SettingsView::SettingsView(Store& store, QWidget* parent)
    : SettingsView(store, Karvex::shared(), parent)
{
}

// The store is kept by reference and used by later handlers, so it must outlive the view. `karvex`
// is merely passed on to the connections section.
SettingsView::SettingsView(Store& store, Karvex& karvex, QWidget* parent)
    : QWidget(parent)
    , store(store)
{
    BrandStyle::applyRoot(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll = new QScrollArea(this);
    // The page takes the width of the viewport. With the horizontal bar off, rows have to fit that
    // width, as there is no way to scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    page->setAutoFillBackground(false);
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    column->setSpacing(18);

    agents = new AgentSettingsSection(page);
    column->addWidget(agents);
    column->addWidget(setupSection());
    column->addWidget(runsSection());
    column->addWidget(notchSection());
    column->addWidget(approvalsSection());
    column->addWidget(projectsSection());
    column->addWidget(tickerSection());
    column->addWidget(dictationSection());
    connectionsView = new ConnectionSettingsView(karvex, page);
    column->addWidget(connectionsView);
    column->addWidget(favoritesSection());
    // Takes up spare height, so on a tall window the sections stay together at the top.
    column->addStretch(1);

    // Connected once every section is built, because the show methods use the controls without a
    // null check.
    connect(&Defaults::shared(), &Defaults::changed, this, &SettingsView::showSettings);
    connect(&store, &Store::changed, this, &SettingsView::showStore);
    connect(&DashboardSelection::shared(), &DashboardSelection::sheetRequestsChanged, this, &SettingsView::takeSectionRequest);
    // The signals report later changes only, so the first fill is done by hand. A section may have
    // been asked for before this view existed; the page isn't visible yet, so that request waits
    // for showEvent.
    showSettings();
    showStore();
    takeSectionRequest();
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (sectionToReveal)
        QMetaObject::invokeMethod(this, &SettingsView::revealSection, Qt::QueuedConnection);
}

void SettingsView::takeSectionRequest()
{
    const std::optional<QString> header = DashboardSelection::shared().settingsSection();
    if (!header)
        return;
    // Stored before the shared request is cleared. Should clearing it notify this view again, the
    // nested call finds no request and returns, with the header already kept here.
    sectionToReveal = header;
    // Consumed, so a settings page made later doesn't jump to the same section again.
    DashboardSelection::shared().setSettingsSection(std::nullopt);
    if (isVisible())
        QMetaObject::invokeMethod(this, &SettingsView::revealSection, Qt::QueuedConnection);
}

// Queued after the show, so the page has its size and the sections their places.
void SettingsView::revealSection()
{
    // Emptied on reading: when both the show and the request have queued a call, the second finds
    // nothing and leaves the user's scroll position alone. A page hidden again before the call ran
    // gives the request up.
    const std::optional<QString> header = std::exchange(sectionToReveal, std::nullopt);
    if (!header || !isVisible())
        return;
    // Runs a pending layout now, since y() below would otherwise give an old position. The
    // builders pass the view as parent, but adding a section to the column moves it into the page,
    // so its y() counts from the page's top. The scroll bar clamps the value, so a section near
    // the end may stop below the top.
    scroll->widget()->layout()->activate();
    for (const SettingsSection* section : scroll->widget()->findChildren<SettingsSection*>())
        if (section->header() == *header)
            scroll->verticalScrollBar()->setValue(section->y() - kPageMargin);
}

QWidget* SettingsView::setupSection()
{
    auto* section = new SettingsSection(QString(), this);
    auto* open = new QPushButton(QStringLiteral("Einrichtungs-Assistent öffnen …"), section);
    connect(open, &QPushButton::clicked, this, [] { Q_EMIT AppEvents::shared().openSetupAssistant(QString()); });
    // The stretch after the button takes the rest of the row, leaving the button at its natural
    // width.
    auto* row = new QHBoxLayout;
    row->addWidget(open);
    row->addStretch(1);
    section->rows()->addLayout(row);
    return section;
}

QWidget* SettingsView::runsSection()
{
    auto* section = new SettingsSection(QStringLiteral("Agenten"), this);
    background = new QCheckBox(QStringLiteral("Aufträge im Hintergrund ausführen (kein Terminal-Fenster)"), section);
    quality = new QCheckBox(QStringLiteral("Webseiten und Funnels nach jeder Aufgabe automatisch prüfen"), section);
    section->rows()->addWidget(background);
    section->rows()->addWidget(quality);
    section->rows()->addWidget(SettingsSection::caption(SettingsModel::runsCaption(), section));
    // clicked is sent for a press but not for setChecked, so showSettings can refresh the boxes
    // without writing the settings again. toggled would fire for both.
    connect(background, &QCheckBox::clicked, this, [](bool on) { SettingsModel::setRunInBackground(on); });
    connect(quality, &QCheckBox::clicked, this, [](bool on) { SettingsModel::setAutoQualityCheck(on); });
    return section;
}

QWidget* SettingsView::notchSection()
{
    auto* section = new SettingsSection(QStringLiteral("Notch-Anzeige"), this);
    visibility = picker(SettingsModel::visibilityOptions(), section);
    onApproval = picker(SettingsModel::approvalOptions(), section);
    section->addLabelled(QStringLiteral("Notch anzeigen"), visibility);
    section->addLabelled(QStringLiteral("Bei Freigaben"), onApproval);
    section->rows()->addWidget(SettingsSection::caption(SettingsModel::notchCaption(), section));
    // activated reports the user's choice, unlike currentIndexChanged, which selectValue would set
    // off too. The value comes from the item data, so the setting doesn't depend on the wording or
    // order of the entries.
    connect(visibility, &QComboBox::activated, this, [this](int index) {
        Defaults::shared().set(NotchController::kVisibility, visibility->itemData(index));
    });
    connect(onApproval, &QComboBox::activated, this, [this](int index) {
        Defaults::shared().set(NotchController::kOnApproval, onApproval->itemData(index));
    });
    return section;
}

QWidget* SettingsView::approvalsSection()
{
    auto* section = new SettingsSection(QStringLiteral("Freigaben"), this);
    timeout = new QSlider(Qt::Horizontal, section);
    // The slider counts positions, not seconds. sliderPosition and secondsAt convert between the
    // two, and the position of kMaxSeconds is the right-hand end.
    timeout->setRange(0, SettingsModel::sliderPosition(SettingsModel::kMaxSeconds));
    // A press beside the handle moves one position instead of the default ten.
    timeout->setPageStep(1);
    timeoutText = BrandText::label(QString(), Brand::font(13), Brand::text, section);
    auto* row = new QHBoxLayout;
    row->addWidget(timeoutText);
    row->addWidget(timeout, 1);
    section->rows()->addLayout(row);
    section->rows()->addWidget(SettingsSection::caption(SettingsModel::approvalCaption(), section));
    sounds = new QCheckBox(QStringLiteral("Töne bei Hinweisen"), section);
    section->rows()->addWidget(sounds);
    // Dragging, keys and wheel all arrive through valueChanged, and a drag writes to the store at
    // every position it crosses. setValue sends it as well, hence the blocker in showStore.
    connect(timeout, &QSlider::valueChanged, this,
            [this](int position) { store.setApprovalTimeout(SettingsModel::secondsAt(position)); });
    connect(sounds, &QCheckBox::clicked, this, [this](bool on) { store.setSoundsOn(on); });
    return section;
}

QWidget* SettingsView::projectsSection()
{
    auto* section = new SettingsSection(QStringLiteral("Projekte"), this);
    section->rows()->addWidget(
        BrandText::label(QStringLiteral("Speicherort für neue Projekte"), Brand::font(12), Brand::text, section));
    folder = new FolderField(QStringLiteral("~/Projects"), false, section);
    // Filled before the connection below, so showing the stored path can't write it back.
    // showSettings doesn't touch this field; it is read once, when the page is built.
    folder->setPath(SettingsModel::projectRoot());
    section->rows()->addWidget(folder);
    section->rows()->addWidget(SettingsSection::caption(SettingsModel::projectsCaption(), section));
    connect(folder, &FolderField::pathChanged, this, [](const QString& path) { SettingsModel::setProjectRoot(path); });
    return section;
}

QWidget* SettingsView::tickerSection()
{
    auto* section = new SettingsSection(QStringLiteral("Notch-Laufband"), this);
    ticker = new QCheckBox(QStringLiteral("Laufband mit Jorins Positionierung anzeigen"), section);
    section->rows()->addWidget(ticker);
    section->rows()->addWidget(SettingsSection::caption(SettingsModel::tickerCaption(), section));
    connect(ticker, &QCheckBox::clicked, this,
            [](bool on) { Defaults::shared().set(NotchController::kShowTicker, on); });
    return section;
}

QWidget* SettingsView::dictationSection()
{
    // revealSection compares headers for equality, so the section must carry the very constant
    // that other screens ask for.
    auto* section = new SettingsSection(dictationHeader, this);
    recognizer = new QLineEdit(Defaults::shared().stringValue(Dictation::kRecognizerKey), section);
    recognizer->setPlaceholderText(QStringLiteral("Pfad zum Spracherkennungs-Programm"));
    recognizer->setFont(Brand::mono(12.5));
    auto* choose = new QPushButton(QStringLiteral("Wählen …"), section);
    auto* row = new QHBoxLayout;
    row->addWidget(recognizer, 1);
    row->addWidget(choose);
    section->rows()->addLayout(row);
    hotkeyStatus = SettingsSection::caption(QString(), section);
    hotkeyStatus->setObjectName(QStringLiteral("dictationHotkeyStatus"));
    section->rows()->addWidget(hotkeyStatus);
    // Needs hotkeyStatus to exist, and hides the still empty caption when there is nothing to
    // report.
    showHotkeyStatus();
    // Setting the recogniser grabs the key at once; a refusal shows here right away.
    connect(&AppEvents::shared(), &AppEvents::dictationKeyChanged, this, &SettingsView::showHotkeyStatus);
    // Stored at each edit without surrounding blanks, while the field keeps the text as typed: "
    // /opt/tool " is saved as "/opt/tool". Rewriting the field here would disturb the cursor.
    connect(recognizer, &QLineEdit::textEdited, this, [](const QString& path) {
        Defaults::shared().set(Dictation::kRecognizerKey, path.trimmed());
    });
    connect(choose, &QPushButton::clicked, this, &SettingsView::chooseRecognizer);
    return section;
}

void SettingsView::showHotkeyStatus()
{
    const QString text = DictationHotkey::statusText();
    hotkeyStatus->setText(text);
    hotkeyStatus->setVisible(!text.isEmpty());
}

void SettingsView::chooseRecognizer()
{
    // open() returns at once, so the dialog lives on the heap and deletes itself on closing. A
    // dialog on the stack would be gone before the user chose.
    auto* dialog = new QFileDialog(window(), QStringLiteral("Spracherkennung wählen"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (path.isEmpty())
            return;
        // setText doesn't send textEdited, so the chosen path has to be stored explicitly.
        recognizer->setText(path);
        Defaults::shared().set(Dictation::kRecognizerKey, path);
    });
    dialog->open();
}

QWidget* SettingsView::favoritesSection()
{
    auto* section = new SettingsSection(QStringLiteral("Favoriten-Ordner"), this);
    // Kept for showFavorites, which empties this layout completely and expects a widget in each
    // item. Nothing but favourite rows may be added to it.
    favoriteRows = section->rows();
    return section;
}

QList<QWidget*> SettingsView::favoriteRemoveButtons() const
{
    QList<QWidget*> buttons;
    // Goes by the layout and not by child widgets, since removed rows leave the layout at once but
    // are deleted later.
    for (int i = 0; i < favoriteRows->count(); ++i)
        if (QWidget* row = favoriteRows->itemAt(i)->widget())
            buttons.append(row->findChild<QToolButton*>());
    return buttons;
}

// Runs for a change to any setting, not just those shown here, so it must stay cheap and free of
// writes.
void SettingsView::showSettings()
{
    background->setChecked(SettingsModel::runInBackground());
    quality->setChecked(SettingsModel::autoQualityCheck());
    selectValue(visibility, SettingsModel::visibilityOptions(), Defaults::shared().stringValue(NotchController::kVisibility));
    selectValue(onApproval, SettingsModel::approvalOptions(), Defaults::shared().stringValue(NotchController::kOnApproval));
    ticker->setChecked(Defaults::shared().boolValue(NotchController::kShowTicker));
}

void SettingsView::showStore()
{
    {
        // Without the blocker, setValue would send the value back to the store that has just
        // reported it. While the handle is held it isn't moved, so the store's answer can't pull
        // it from under the pointer; the label below follows even then.
        const QSignalBlocker quiet(timeout);
        if (!timeout->isSliderDown())
            timeout->setValue(SettingsModel::sliderPosition(store.approvalTimeout()));
    }
    timeoutText->setText(SettingsModel::timeoutLabel(store.approvalTimeout()));
    sounds->setChecked(store.soundsOn());
    showFavorites();
}

void SettingsView::showFavorites()
{
    // Store::changed also comes for other changes, and rebuilding then would replace rows under
    // the pointer for nothing. Both lists start out equal when there are no favourites, so no rows
    // are made.
    if (store.favorites() == shownFavorites)
        return;
    shownFavorites = store.favorites();
    // Later, as the press that removed a row may still be running in its button.
    while (QLayoutItem* item = favoriteRows->takeAt(0)) {
        // Hidden at once, because the row lives on until the event loop deletes it and would still
        // be painted among the new ones. takeAt hands over the layout item, which is deleted
        // separately.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    for (const QString& path : shownFavorites) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        // A long path gives way at its head, the whole of it in the tooltip.
        auto* shown = BrandText::oneLineLabel(path, Brand::mono(12.5), Brand::text, row);
        shown->setElideMode(Qt::ElideLeft);
        shown->setToolTip(path);
        line->addWidget(shown, 1);
        auto* remove = new QToolButton(row);
        remove->setAutoRaise(true);
        remove->setIcon(Symbols::icon(u"minus.circle"_symbol, 15, Brand::subtle));
        remove->setToolTip(QStringLiteral("Aus den Favoriten entfernen"));
        // The path is captured by value, as shownFavorites is replaced on the next change. The row
        // isn't removed here: the store drops the path, and its change signal leads to a rebuild.
        connect(remove, &QToolButton::clicked, this, [this, path] { SettingsModel::removeFavorite(store, path); });
        line->addWidget(remove);
        favoriteRows->addWidget(row);
    }
}
