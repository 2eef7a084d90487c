/*
 * Builds the page's header once and swaps a single content widget below it. A click on the tab bar
 * and a call from outside both go through setTab(), a change of the store goes through refresh(),
 * and both end in showContent(), which alone creates and deletes the content. The wanted tab and
 * the shown tab are kept apart, so the choice survives while the framework is not installed.
 */
#include "FrameworkView.h"
#include "FrameworkDocs.h"
#include "FrameworkOverview.h"
#include "FrameworkPrompts.h"
#include "FrameworkSkills.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandText.h"
#include "ui/views/Hairline.h"
#include "ui/views/PageTitle.h"
#include "projects/FrameworkStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

FrameworkView::FrameworkView(QWidget* parent)
    : QWidget(parent)
    , version(BrandText::label({}, Brand::mono(11), Brand::subtle))
    , bar(new QTabBar)
{
    BrandStyle::applyRoot(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget;
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(24, 22, 24, 14);
    headerColumn->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->addWidget(new PageTitle(QStringLiteral("NB Premium Taktwerk Framework"),
                                 QStringLiteral("Regelwerk, Skills, Prompts und Wissen für Premium-Webseiten mit KI-Agenten.")),
                   1);
    top->addWidget(version, 0, Qt::AlignTop);
    headerColumn->addLayout(top);
    // The tabs start without text; refresh() names them by index. Their order has to match the
    // switch in showContent() and its upper bound of 3.
    for (int i = 0; i < 4; ++i)
        bar->addTab({});
    bar->setExpanding(true);
    bar->setMaximumWidth(520);
    bar->setDrawBase(false);
    headerColumn->addWidget(bar, 0, Qt::AlignLeft);
    column->addWidget(header);
    column->addWidget(new Hairline);
    body = new QVBoxLayout;
    column->addLayout(body, 1);

    // Connected only now: adding the first tab already makes it current, and the handler needs
    // `body` to exist.
    connect(bar, &QTabBar::currentChanged, this, [this](int index) { setTab(index); });
    connect(&FrameworkStore::shared(), &FrameworkStore::changed, this, &FrameworkView::refresh);
    refresh();
}

void FrameworkView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Off the main thread: the page shows what the store has and follows if the disk differs.
    FrameworkStore::shared().reloadInBackground();
    FrameworkStore::shared().checkRemote();
}

// Setting the bar's index emits currentChanged, which calls this again with the same tab. That
// inner call shows the content, and the outer one then finds nothing left to do.
void FrameworkView::setTab(int tab)
{
    chosenTab = tab;
    if (bar->currentIndex() != tab)
        bar->setCurrentIndex(tab);
    showContent();
}

void FrameworkView::refresh()
{
    const FrameworkStore& store = FrameworkStore::shared();
    const std::optional<QString> installed = store.installedVersion();
    version->setText(QStringLiteral("Version ") + installed.value_or(QString()));
    version->setVisible(installed.has_value());
    bar->setVisible(installed.has_value());
    bar->setTabText(0, QStringLiteral("Übersicht"));
    bar->setTabText(1, QStringLiteral("Prompts (%1)").arg(store.prompts().size()));
    bar->setTabText(2, QStringLiteral("Wissen (%1)").arg(store.docs().size()));
    bar->setTabText(3, QStringLiteral("Skills (%1)").arg(store.skills().size()));
    showContent();
}

// Without an installed framework the overview is shown whatever was chosen. If the tab is already
// on show its widget stays, so a change of the store does not throw away what was entered there.
void FrameworkView::showContent()
{
    const int tab = FrameworkStore::shared().installed() ? qBound(0, chosenTab, 3) : 0;
    if (tab == shownTab && current)
        return;
    // Deleting the widget also takes it out of the layout.
    delete current;
    switch (tab) {
    case 1:
        current = new FrameworkPrompts;
        break;
    case 2:
        current = new FrameworkDocs;
        break;
    case 3:
        current = new FrameworkSkills;
        break;
    default:
        current = new FrameworkOverview;
    }
    shownTab = tab;
    body->addWidget(current);
}
