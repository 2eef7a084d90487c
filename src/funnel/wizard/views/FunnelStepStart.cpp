#include "FunnelStepStart.h"
#include "ui/views/BareLayout.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/MicButton.h"
#include "ui/views/PanelButton.h"
#include "projects/PremiumStore.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/model/views/QuickStartBox.h"
#include "funnel/wizard/FunnelStepStartModel.h"
#include "funnel/wizard/views/FBChoice.h"
#include "ui/views/FBSection.h"
#include "ui/views/FolderField.h"
#include "projects/ProjectStore.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace Model = FunnelStepStartModel;

namespace {
const QString kDictationHelp = QStringLiteral("Einsprechen (Klick: Start/Stopp, stoppt auch nach kurzer Stille)");
constexpr int kIconSize = 14;

using BareLayout::column;

QLabel* icon(const QString& symbol, qreal size, const QColor& color)
{
    auto* label = new QLabel;
    label->setPixmap(Symbols::icon(symbol, size, color).pixmap(qCeil(size), qCeil(size)));
    return label;
}

QLabel* wrapped(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = BrandText::label(text, font, color);
    label->setWordWrap(true);
    return label;
}

// A label with a little room above it, as the design spaces the field labels.
QLabel* fieldLabel(const QString& text)
{
    auto* label = BrandText::label(text, Brand::font(11.5), Brand::muted);
    label->setContentsMargins(0, 4, 0, 0);
    return label;
}

// "<label>  [picker]" as the forms show a labelled picker.
QWidget* pickerRow(const QString& label, QComboBox* picker)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(BrandText::label(label, Brand::font(12.5), Brand::text));
    row->addWidget(picker, 1);
    return box;
}

QComboBox* picker()
{
    auto* combo = new QComboBox;
    combo->setFont(Brand::font(12.5));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->addItem(Model::kChoose, QString());
    return combo;
}

// Empties a picker down to "Bitte wählen" and fills it with (label, value) pairs.
template <typename Entries, typename Label, typename Value>
void fill(QComboBox* combo, const Entries& entries, Label label, Value value)
{
    combo->clear();
    combo->addItem(Model::kChoose, QString());
    for (const auto& entry : entries)
        combo->addItem(label(entry), value(entry));
}

QStringList values(const QComboBox* combo)
{
    QStringList out;
    for (int i = 1; i < combo->count(); ++i)
        out.append(combo->itemData(i).toString());
    return out;
}

void showRow(QComboBox* combo, const std::optional<QString>& stored)
{
    combo->setCurrentIndex(Model::pickerRow(values(combo), stored));
}

// Shows the stored text unless the user is typing in the field.
void showText(QLineEdit* edit, const QString& text)
{
    if (!edit->hasFocus() && edit->text() != text)
        edit->setText(text);
}
}

FunnelStepStart::FunnelStepStart(FunnelDraft& draft, QWidget* parent)
    : FunnelStepStart(draft, PremiumStore::shared(), parent)
{
}

FunnelStepStart::FunnelStepStart(FunnelDraft& draft, PremiumStore& catalogue, QWidget* parent)
    : QWidget(parent), draft(draft), catalogue(catalogue)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(22);
    layout->addWidget(guideLine(), 0, Qt::AlignLeft);
    layout->addWidget(new QuickStartBox(draft));
    layout->addWidget(new FBSection(QStringLiteral("Womit startest du?"), QString(),
                                    column(10, {sourceGrid(), sourceControls()})));
    layout->addWidget(new FBSection(QStringLiteral("Projekt"), QString(), projectFields()));
    layout->addStretch();

    fillTemplates();
    findScans();
    connect(&draft, &FunnelDraft::changed, this, &FunnelStepStart::refresh);
    connect(&catalogue, &PremiumStore::changed, this, [this] {
        fillTemplates();
        refresh();
    });
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, [this] {
        findScans();
        refresh();
    });
    refresh();
}

QWidget* FunnelStepStart::guideLine()
{
    guide = new PanelButton(PanelButton::Look::plain, Qt::Horizontal);
    guide->content()->setSpacing(8);
    guide->content()->addWidget(icon(u"book.closed"_symbol, kIconSize, Brand::lime));
    guide->content()->addWidget(BrandText::label(Model::guideText(), Brand::font(12), Brand::muted));
    guide->content()->addWidget(icon(u"arrow.up.right"_symbol, 10, Brand::muted));
    guide->setToolTip(Model::guideUrl().toString());
    connect(guide, &QAbstractButton::clicked, this, [] { Model::openGuide(); });
    return guide;
}

QWidget* FunnelStepStart::sourceGrid()
{
    auto* box = new QWidget;
    QGridLayout* grid = BareLayout::evenGrid(box, 10);
    for (const Model::Source& source : Model::sources()) {
        auto* head = new QWidget;
        auto* row = new QHBoxLayout(head);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(icon(source.symbol, kIconSize, Brand::lime));
        row->addWidget(BrandText::label(source.title, Brand::font(13, QFont::Bold), Brand::text));
        row->addStretch();
        auto* card = new FBChoice(column(4, {head, wrapped(source.description, Brand::font(11.5), Brand::muted)}));
        // The content spans the card, so the description wraps at the card's width.
        card->layout()->setAlignment(card->content(), Qt::Alignment());
        connect(card, &FBChoice::clicked, this, [this, key = source.key] { Model::chooseSource(this->draft, key); });
        grid->addWidget(card, int(sourceChoices.size() / 2), int(sourceChoices.size() % 2));
        sourceChoices.append(card);
    }
    return box;
}

QWidget* FunnelStepStart::sourceControls()
{
    templates = picker();
    connect(templates, &QComboBox::activated, this, [this](int row) {
        Model::chooseTemplate(draft, this->catalogue.vorlagen(), templates->itemData(row).toString());
    });
    templateBox = pickerRow(QStringLiteral("Vorlage"), templates);

    scans = picker();
    connect(scans, &QComboBox::activated, this,
            [this](int row) { Model::chooseScan(draft, candidates, scans->itemData(row).toString()); });
    scanBox = pickerRow(QStringLiteral("Funnel-Hack"), scans);
    noScans = wrapped(Model::noScanHint(), Brand::font(11.5), Brand::subtle);

    website = BrandText::field(QStringLiteral("Adresse der bestehenden Webseite (https://…)"), Brand::font(12.5));
    connect(website, &QLineEdit::textEdited, this, [this](const QString& text) { Model::setWebsite(draft, text); });
    return column(8, {templateBox, scanBox, noScans, website});
}

QWidget* FunnelStepStart::projectFields()
{
    name = BrandText::field(QStringLiteral("Projektname, z. B. Yoga-Retreat Frühling"), Brand::font(12.5));
    connect(name, &QLineEdit::textEdited, this, [this](const QString& text) { draft.setName(text); });
    // Dictation goes through setName like typing, so slug, folder and logo text follow.
    mic = new MicButton(name, [this] { return draft.config().project.name; }, [this](const QString& text) { draft.setName(text); },
                        kDictationHelp);
    auto* nameRow = new QWidget;
    auto* row = new QHBoxLayout(nameRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(name, 1);
    row->addWidget(mic);

    folder = new FolderField(QStringLiteral("Projektordner"), true);
    connect(folder, &FolderField::pathChanged, this, [this](const QString& path) { Model::setFolder(draft, path); });
    domain = BrandText::field(QStringLiteral("z. B. ") + Model::kExampleDomain, Brand::font(12.5));
    connect(domain, &QLineEdit::textEdited, this, [this](const QString& text) { Model::setDomain(draft, text); });
    return column(6, {nameRow, fieldLabel(QStringLiteral("Ordner")), folder,
                      wrapped(QStringLiteral("Gewählt wird der Ordner, in dem das Projekt liegen soll. NUBRIK legt darin "
                                             "einen Unterordner mit dem Projektnamen an. Vorhandene Dateien werden nie ohne "
                                             "Rückfrage ersetzt."),
                              Brand::font(11), Brand::subtle),
                      fieldLabel(QStringLiteral("Domain oder Ziel-Adresse (optional)")), domain});
}

void FunnelStepStart::fillTemplates()
{
    fill(templates, catalogue.vorlagen(), [](const PremiumStore::Vorlage& v) { return v.titel; },
         [](const PremiumStore::Vorlage& v) { return v.slug; });
}

void FunnelStepStart::findScans()
{
    const QList<Project>& projects = ProjectStore::shared().projects();
    // The store signals every task change too; the disk is asked only for a new project list.
    if (scansLooked && projects == seenProjects)
        return;
    scansLooked = true;
    seenProjects = projects;
    candidates = Model::scanCandidates(projects);
    fill(scans, candidates, [](const Project& p) { return p.name; }, [](const Project& p) { return p.path; });
}

void FunnelStepStart::refresh()
{
    const FunnelConfig& c = draft.config();
    const QString& source = c.start.source;
    for (qsizetype i = 0; i < sourceChoices.size(); ++i)
        sourceChoices[i]->setSelected(source == Model::sources().at(i).key);

    templateBox->setVisible(source == QLatin1String("template"));
    showRow(templates, c.start.templateId);
    const bool scanSource = source == QLatin1String("funnelHack");
    scanBox->setVisible(scanSource && !candidates.isEmpty());
    noScans->setVisible(scanSource && candidates.isEmpty());
    showRow(scans, c.start.funnelHackFolder);
    website->setVisible(source == QLatin1String("website"));
    showText(website, c.start.websiteUrl.value_or(QString()));

    showText(name, c.project.name);
    folder->setAppendName(c.project.slug);
    if (folder->path() != c.project.folder)
        folder->setPath(c.project.folder);
    showText(domain, c.project.domain);
}
