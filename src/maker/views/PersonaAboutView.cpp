/*
 * Stacks the content into one column of fixed width in the constructor; the texts come from
 * PersonaAboutModel and the arguments, the chips from the persona's links. Only the height is left
 * open, and fittingHeight() works it out from the finished layout.
 */
#include "PersonaAboutView.h"
#include "PersonaAvatar.h"
#include "PersonaChip.h"
#include "PersonaClaim.h"
#include "PersonaSignature.h"
#include "ui/views/BrandText.h"
#include "ui/views/BrandWordmark.h"
#include "maker/Persona.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
QLabel* centred(QLabel* label)
{
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}
}

PersonaAboutView::PersonaAboutView(const QString& version, const QString& profile, QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(PersonaAboutModel::kWidth);
    auto* stack = new QVBoxLayout(this);
    const int inset = PersonaAboutModel::kInset;
    stack->setContentsMargins(inset, inset, inset, inset);
    stack->setSpacing(PersonaAboutModel::kSpacing);
    stack->addWidget(new PersonaAvatar(84, true), 0, Qt::AlignHCenter);
    stack->addWidget(new BrandWordmark(22, true), 0, Qt::AlignHCenter);
    versionText = centred(BrandText::label(PersonaAboutModel::versionLine(version), Brand::mono(10.5), Brand::subtle));
    stack->addWidget(versionText);

    // A nested column, so that these two lines can sit closer together than the parts of the outer
    // stack.
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    lines->addWidget(centred(BrandText::label(PersonaAboutModel::builtBy(), Brand::font(13, QFont::DemiBold), Brand::text)));
    profileText = centred(BrandText::label(profile, Brand::font(11.5), Brand::subtle));
    // Wrapping makes the label's height depend on its width, which is why fittingHeight() has to
    // ask for a height at a given width.
    profileText->setWordWrap(true);
    lines->addWidget(profileText);
    stack->addLayout(lines);

    auto* signature = new PersonaSignature(40);
    stack->addWidget(signature, 0, Qt::AlignHCenter);
    stack->addWidget(new PersonaClaim(13), 0, Qt::AlignHCenter);

    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(6);
    // This stretch and the one after the loop share the spare width equally and so centre the
    // chips.
    chipRow->addStretch();
    for (const Persona::Link& link : PersonaAboutModel::chips(Persona::links())) {
        auto* chip = new PersonaChip(link, QString::fromLatin1(PersonaAboutModel::kPlacement));
        // The list only gives access to the chips; as child widgets they belong to the view.
        chipList << chip;
        chipRow->addWidget(chip, 0, Qt::AlignVCenter);
    }
    chipRow->addStretch();
    stack->addLayout(chipRow);
    stack->addWidget(centred(BrandText::label(PersonaAboutModel::companyLine(), Brand::mono(10), Brand::subtle)));
}

// Both results include the layout's margins. The plain size hint serves only when no item's height
// depends on its width.
int PersonaAboutView::fittingHeight() const
{
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(PersonaAboutModel::kWidth)
                                         : layout()->totalSizeHint().height();
}

void PersonaAboutView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Brand::bg);
}
