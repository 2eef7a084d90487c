/*
 * Builds the sheet once from its own copy of a template: a header with titles and buttons, a
 * hairline, and the Markdown block that takes the remaining height. The close and funnel buttons
 * end in `dismiss`, while `newProject` puts a second sheet on top and closes this one only once a
 * project has been created.
 */
#include "VorlageDetail.h"
#include "MarkdownBlock.h"
#include "NeuesPremiumProjekt.h"
#include "ui/Brand.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandText.h"
#include "ui/views/SheetDialog.h"
#include "framework/VorlagenModel.h"
#include "ui/views/Hairline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* categoryLabel(const PremiumStore::Vorlage& vorlage)
{
    QFont font = Brand::mono(9.5, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return BrandText::label(VorlagenModel::cardLabel(vorlage), font, Brand::lime);
}
}

// `v` is declared before `block` and so is filled when the block reads `v.md`; the parameter has
// been moved from by then. The widgets made here get their parent when the layouts take them in.
VorlageDetail::VorlageDetail(PremiumStore::Vorlage vorlage, QWidget* parent)
    : QWidget(parent)
    , v(std::move(vorlage))
    , close(new QPushButton(QStringLiteral("Schließen")))
    , project(new QPushButton(QStringLiteral("Projekt aus Vorlage anlegen …")))
    , funnel(new BrandPrimaryButton(QStringLiteral("Mit Funnel-Builder starten")))
    , block(new MarkdownBlock(v.md, 20))
{
    BrandStyle::applyRoot(this);
    setFixedWidth(kWidth);
    setMinimumHeight(kHeight / 2);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(18, 18, 18, 18);
    header->setSpacing(10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(categoryLabel(v));
    auto* title = BrandText::label(v.titel, Brand::font(20, QFont::Black), Brand::text);
    title->setWordWrap(true);
    titles->addWidget(title);
    header->addLayout(titles, 1);
    // Escape presses the button, so the key and the click take the same path.
    close->setShortcut(QKeySequence::Cancel);
    connect(close, &QPushButton::clicked, this, &VorlageDetail::dismiss);
    connect(project, &QPushButton::clicked, this, &VorlageDetail::newProject);
    connect(funnel, &QPushButton::clicked, this, [this] {
        // Runs before `dismiss` because it reads `v`, which belongs to the sheet being closed.
        VorlagenModel::startFunnelBuilder(v);
        dismiss();
    });
    header->addWidget(close);
    header->addWidget(project);
    header->addWidget(funnel);
    column->addLayout(header);

    column->addWidget(new Hairline);
    column->addWidget(block, 1);
}

void VorlageDetail::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Brand::bg);
}

void VorlageDetail::dismiss()
{
    window()->close();
}

void VorlageDetail::newProject()
{
    // The callback runs later, when this sheet may already be deleted; the QPointer is null then
    // and the call is skipped.
    QPointer<VorlageDetail> self(this);
    SheetDialog::present(new NeuesPremiumProjekt(v, [self] {
                             if (self)
                                 self->dismiss();
                         }),
                         this);
}
