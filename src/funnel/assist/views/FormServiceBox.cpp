/*
 * Lets the user pick the draft's form service, enter its address and send a test. Edits go from
 * the widgets straight to FormServiceBoxModel, and its changed signal brings control back to
 * refresh, which copies the model's state into the widgets. The connected edit signals fire on
 * user input alone, so what refresh writes is not reported back as an edit. The constructor ends
 * with one refresh, so the box starts in step with the model.
 */
#include "FormServiceBox.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "funnel/assist/FormServiceBoxModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr qreal kTextSize = 11.5;
constexpr int kPickerWidth = 320;
constexpr int kMailWidth = 240;

QLabel* wrapped(const QColor& color, QWidget* parent)
{
    auto* label = BrandText::label(QString(), Brand::font(kTextSize), color, parent);
    label->setWordWrap(true);
    return label;
}

QLineEdit* field(const QString& placeholder, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setFont(Brand::font(kTextSize));
    edit->setPlaceholderText(placeholder);
    return edit;
}

// Keeps what the user is typing: a field with the focus is never rewritten.
void showUnlessTyping(QLineEdit* edit, const QString& text)
{
    // Equal text is left alone as well, because setText would move the cursor and drop the undo
    // history.
    if (!edit->hasFocus() && edit->text() != text)
        edit->setText(text);
}
}

FormServiceBox::FormServiceBox(FunnelDraft& draft, QWidget* parent) : FormServiceBox(draft, FormSender::network(), parent) {}

// The initialisers run in the order of the fields in the header. details has to stay declared
// before address, warning, mail, send and note, which take it as their parent.
FormServiceBox::FormServiceBox(FunnelDraft& draft, FormSender& sender, QWidget* parent)
    : QWidget(parent), m(new FormServiceBoxModel(draft, sender, this)), picker(new QComboBox(this)),
      hint(wrapped(Brand::muted, this)), details(new QWidget(this)),
      address(field(QStringLiteral("Adresse des Formulars"), details)), warning(wrapped(Brand::amber, details)),
      mail(field(QStringLiteral("Deine E-Mail für den Test"), details)), send(new QPushButton(details)),
      note(BrandText::label(QString(), Brand::font(kTextSize), Brand::muted, details))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* pickerRow = new QHBoxLayout;
    pickerRow->addWidget(BrandText::label(QStringLiteral("Versanddienst"), Brand::font(kTextSize), Brand::text, this));
    picker->setFont(Brand::font(kTextSize));
    picker->setFixedWidth(kPickerWidth);
    // Items are added in the order of allCases. The activated handler and refresh both convert
    // between index and service through that same order.
    for (const FormService service : allCases<FormService>())
        picker->addItem(FormServices::title(service), rawValue(service));
    pickerRow->addWidget(picker);
    pickerRow->addStretch();
    column->addLayout(pickerRow);
    column->addWidget(hint);

    auto* inner = new QVBoxLayout(details);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(8);
    inner->addWidget(address);
    inner->addWidget(warning);
    auto* testRow = new QHBoxLayout;
    mail->setFixedWidth(kMailWidth);
    send->setFont(Brand::font(kTextSize));
    testRow->addWidget(mail);
    testRow->addWidget(send);
    testRow->addWidget(note, 1);
    testRow->addStretch();
    inner->addLayout(testRow);
    column->addWidget(details);

    // activated reports a choice by the user but not a setCurrentIndex call, so refresh can move
    // the picker without triggering setService again. An index outside the list counts as none.
    connect(picker, &QComboBox::activated, this, [this](int index) {
        m->setService(allCases<FormService>().value(index, FormService::none));
    });
    connect(address, &QLineEdit::textEdited, m, &FormServiceBoxModel::setAddress);
    connect(mail, &QLineEdit::textEdited, m, &FormServiceBoxModel::setMail);
    connect(send, &QPushButton::clicked, m, &FormServiceBoxModel::test);
    connect(m, &FormServiceBoxModel::changed, this, &FormServiceBox::refresh);
    refresh();
}

void FormServiceBox::refresh()
{
    const FormService service = m->service();
    picker->setCurrentIndex(static_cast<int>(allCases<FormService>().indexOf(service)));
    hint->setText(FormServices::hint(service));
    // The address, the warning and the test row are children of details, so without a service only
    // the picker and its hint stay visible.
    details->setVisible(service != FormService::none);
    showUnlessTyping(address, m->address());
    warning->setVisible(m->warning().has_value());
    warning->setText(m->warning().value_or(QString()));
    showUnlessTyping(mail, m->mail());
    send->setText(m->testLabel());
    send->setEnabled(m->canTest());
    note->setVisible(m->note().has_value());
    note->setText(m->note().value_or(QString()));
}
