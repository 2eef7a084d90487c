/*
 * Binds a column of form sections to the funnel draft in both directions. Input in a control goes
 * straight to the draft, and a closure in `refreshers` reads the stored text back into it. When
 * the draft reports a change, refresh() runs those closures, compares the depth lists with the
 * questions for the present config and picks the contact field to show. The closures hold raw
 * widget pointers, so a bound control must live as long as this step.
 */
#include "FunnelStepContent.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "ui/views/MicButton.h"
#include "ui/views/SegmentedControl.h"
#include "funnel/assist/views/FormServiceBox.h"
#include "funnel/assist/views/QuestionFitBar.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/model/views/ProfileButton.h"
#include "funnel/wizard/FunnelStepContentModel.h"
#include "funnel/wizard/views/AnswerEditor.h"
#include "funnel/wizard/views/DepthField.h"
#include "ui/views/FBSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Content = FunnelStepContentModel;

namespace {
using Text = QString FunnelConfig::Content::*;
constexpr int kChannelWidth = 360;
constexpr int kPickerWidth = 200;
const QString kDictationHelp = QStringLiteral("Einsprechen (Klick: Start/Stopp, stoppt auch nach kurzer Stille)");

// The box comes back without a parent, so the caller must place it; addWidget() makes the box the
// owner of the widgets.
QWidget* stacked(int spacing, const QList<QWidget*>& widgets)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (QWidget* widget : widgets)
        column->addWidget(widget);
    return box;
}
}

FunnelStepContent::FunnelStepContent(FunnelDraft& draft, QWidget* parent)
    : QWidget(parent), draft(draft), column(new QVBoxLayout(this))
{
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(offerSection());
    typeBox = new FBSection(Content::typeTitle(draft.config().funnel.type), QString(), typeContent(), this);
    column->addWidget(typeBox);
    column->addWidget(contactSection());
    column->addWidget(addressSection());
    column->addWidget(legalSection());
    column->addStretch();
    // Connected after the sections exist, since refresh() uses typeBox and the contact list. The
    // direct call is needed too: until it runs, none of the three contact fields has been hidden.
    connect(&draft, &FunnelDraft::changed, this, &FunnelStepContent::refresh);
    refresh();
}

// The member pointer serves both directions: one closure writes through it, the other reads
// through it. Each call adds a refresher that is not removed again, so an editor made here must
// not be deleted before the step.
QWidget* FunnelStepContent::field(const QString& label, Text value, int height)
{
    auto* editor = new AnswerEditor(height);
    connect(editor, &AnswerEditor::edited, this,
            [this, value](const QString& text) { Content::setText(draft, value, text); });
    refreshers.append([this, editor, value] { editor->setText(draft.config().content.*value); });
    editor->setText(draft.config().content.*value);
    if (label.isEmpty())
        return editor;
    return stacked(3, {BrandText::label(label, Brand::font(11.5), Brand::muted), editor});
}

QWidget* FunnelStepContent::offerSection()
{
    auto* price = lineEdit(QStringLiteral("Preis (optional, z. B. 497 € oder kostenlos)"),
                           [](const FunnelConfig& c) { return c.content.price; },
                           [this](const QString& text) { Content::setText(draft, &FunnelConfig::Content::price, text); });
    auto* priceRow = new QWidget;
    auto* row = new QHBoxLayout(priceRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(price, 1);
    // Dictation delivers its result to the draft, not to the field; the field takes it over
    // through its own refresher, like a change from elsewhere.
    row->addWidget(new MicButton(price, [price] { return price->text(); },
                                 [this](const QString& text) { Content::setText(draft, &FunnelConfig::Content::price, text); },
                                 kDictationHelp, priceRow));
    return new FBSection(
        QStringLiteral("Angebot und Zielgruppe"),
        QStringLiteral("Schreib oder sprich, wie du es einem Bekannten erklären würdest. Nur das Angebot (*) ist Pflicht. "
                       "Alles andere macht die Seite besser; was nicht passt, klickst du mit × weg."),
        stacked(12, {field(QStringLiteral("Was bietest du an? *"), &FunnelConfig::Content::offer, 70),
                     field(QStringLiteral("Für wen genau?"), &FunnelConfig::Content::audience, 54),
                     field(QStringLiteral("Was ist danach besser? (Ziel, keine Garantie)"), &FunnelConfig::Content::outcome, 54),
                     new QuestionFitBar(draft), depthList(&Content::offerQuestions), depthList(&FunnelDepth::custom),
                     priceRow}),
        this);
}

QWidget* FunnelStepContent::typeContent()
{
    return depthList(&Content::typeQuestions);
}

QWidget* FunnelStepContent::contactSection()
{
    channel = picker({{QStringLiteral("WhatsApp"), QStringLiteral("whatsapp")},
                      {QStringLiteral("E-Mail"), QStringLiteral("email")},
                      {QStringLiteral("Termin-Link"), QStringLiteral("calendar")}},
                     &FunnelConfig::Content::ctaChannel);
    channel->setMaximumWidth(kChannelWidth);
    QList<QWidget*> parts{channel};
    // These keys must match the picker's values, because contactField() looks up the field by the
    // stored channel: with `email` stored, the placeholder for `email` is searched in `contacts`
    // and its field shown. All three fields exist from the start, so a new channel just switches
    // visibility.
    for (const QString& kind : {QStringLiteral("whatsapp"), QStringLiteral("email"), QStringLiteral("calendar")}) {
        const Content::ContactField contact = Content::contactField(kind);
        // The member pointer is captured by value, as `contact` ends with the loop pass while the
        // closures live on.
        auto* edit = lineEdit(contact.placeholder, [value = contact.value](const FunnelConfig& c) { return c.content.*value; },
                              [this, value = contact.value](const QString& text) { Content::setText(draft, value, text); });
        // The placeholder doubles as the lookup key, so it has to differ between channels; with
        // two equal ones the lookup would stop at the first field.
        contacts.append({contact.placeholder, edit});
        parts.append(edit);
    }
    parts.append(BrandText::label(QStringLiteral("WhatsApp-Vorlagetext (vorausgefüllt passend zum Funnel-Typ)"),
                                  Brand::font(11), Brand::muted));
    parts.append(field(QString(), &FunnelConfig::Content::whatsappText, 48));
    return new FBSection(QStringLiteral("Haupt-Kontaktweg"), QString(), stacked(8, parts), this);
}

QWidget* FunnelStepContent::addressSection()
{
    auto* row = new QWidget;
    auto* pickers = new QHBoxLayout(row);
    pickers->setContentsMargins(0, 0, 0, 0);
    pickers->setSpacing(14);
    // Both boxes get the same fixed width and the control takes what its label leaves, so the pair
    // fills 200 + 14 + 200 = 414 pixels, held to the left by the stretch at the end.
    const auto labelled = [&](const QString& label, SegmentedControl* control) {
        auto* box = new QWidget;
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(BrandText::label(label, Brand::font(12), Brand::muted));
        line->addWidget(control, 1);
        box->setFixedWidth(kPickerWidth);
        pickers->addWidget(box);
    };
    labelled(QStringLiteral("Ansprache"), picker({{QStringLiteral("Du"), QStringLiteral("du")},
                                                  {QStringLiteral("Sie"), QStringLiteral("sie")}},
                                                 &FunnelConfig::Content::address));
    labelled(QStringLiteral("Sprache"), picker({{QStringLiteral("Deutsch"), QStringLiteral("de")},
                                                {QStringLiteral("Englisch"), QStringLiteral("en")}},
                                               &FunnelConfig::Content::language));
    pickers->addStretch();
    return new FBSection(QStringLiteral("Ansprache und Sprache"), QString(), row, this);
}

QWidget* FunnelStepContent::legalSection()
{
    // The company sits in the nested `legal` struct, which a pointer to a QString member of
    // Content can't reach, hence the separate read function and setCompany() in place of
    // setText().
    auto* company = lineEdit(QStringLiteral("Firmenname (für das Impressum)"),
                             [](const FunnelConfig& c) { return c.content.legal.company; },
                             [this](const QString& text) { Content::setCompany(draft, text); });
    return new FBSection(QStringLiteral("Rechtliches und Formular"),
                         QStringLiteral("Rechtstexte werden nicht erfunden, nur mit deinen Angaben gefüllt."),
                         stacked(12, {company, depthList([](const FunnelConfig&) { return FunnelDepth::contact(); }),
                                      new FormServiceBox(draft), new ProfileButton(draft)}),
                         this);
}

// sync() fills the box right away. An empty first result equals the empty `shown`, so the box then
// stays without fields until a later refresh brings questions.
QWidget* FunnelStepContent::depthList(std::function<QList<DepthQuestion>(const FunnelConfig&)> questions)
{
    auto* box = new QWidget;
    auto* list = new QVBoxLayout(box);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(12);
    lists.append({box, std::move(questions), {}});
    sync(lists.last());
    return box;
}

QLineEdit* FunnelStepContent::lineEdit(const QString& placeholder, const std::function<QString(const FunnelConfig&)>& read,
                                       const std::function<void(const QString&)>& write)
{
    auto* edit = BrandText::field(placeholder, Brand::font(12.5));
    edit->setText(read(draft.config()));
    // textEdited fires for typing but not for setText(), so a refresh can't write back to the
    // draft and set off another change.
    connect(edit, &QLineEdit::textEdited, this, write);
    refreshers.append([this, edit, read] {
        const QString text = read(draft.config());
        // A focused field is left alone so that typing isn't overwritten, and an equal text isn't
        // set again because setText() moves the cursor to the end. A value changed elsewhere
        // meanwhile appears at the first refresh after the focus has gone.
        if (!edit->hasFocus() && edit->text() != text)
            edit->setText(text);
    });
    return edit;
}

SegmentedControl* FunnelStepContent::picker(const QList<std::pair<QString, QString>>& segments, Text value)
{
    auto* control = new SegmentedControl(segments);
    control->setValue(draft.config().content.*value);
    connect(control, &SegmentedControl::picked, this,
            [this, value](const QString& picked) { Content::setText(draft, value, picked); });
    refreshers.append([this, control, value] { control->setValue(draft.config().content.*value); });
    return control;
}

// Returns null when no entry has the placeholder of the current channel; refresh() then hides all
// contact fields.
QLineEdit* FunnelStepContent::contactField() const
{
    const QString shown = Content::contactField(draft.config().content.ctaChannel).placeholder;
    for (const auto& [placeholder, edit] : contacts)
        if (placeholder == shown)
            return edit;
    return nullptr;
}

// Equal questions leave the fields untouched, so a refresh caused by typing in one of them doesn't
// replace it. Any difference rebuilds the whole list: going from A, B to A, C also replaces the
// field for A.
void FunnelStepContent::sync(DepthList& list)
{
    const QList<DepthQuestion> questions = list.questions(draft.config());
    if (questions == list.shown)
        return;
    list.shown = questions;
    // The change may come from one of these very fields, so they are hidden now and deleted once
    // control is back in the event loop; deleting at once could destroy the sender inside its own
    // signal.
    for (DepthField* old : list.box->findChildren<DepthField*>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    for (const DepthQuestion& question : questions) {
        auto* field = new DepthField(draft, question, list.box);
        list.box->layout()->addWidget(field);
        field->show();
    }
}

// Also runs for changes made by this step's own controls, so nothing called here may write to the
// draft, or the refresh would trigger itself.
void FunnelStepContent::refresh()
{
    for (const auto& refresher : refreshers)
        refresher();
    for (DepthList& list : lists)
        sync(list);
    typeBox->setTitle(Content::typeTitle(draft.config().funnel.type));
    QLineEdit* shown = contactField();
    for (const auto& [placeholder, edit] : contacts)
        edit->setVisible(edit == shown);
}
