/*
 * Filters the store's templates into rows for a view and words the texts around them. The setters
 * skip an unchanged value, store a new one and run refilter(), which puts each template through
 * matches() and swaps the row list. A change of the store takes the same path and then emits
 * stateChanged(), so its receivers already find the new rows.
 */
#include "VorlagenModel.h"
#include "core/Text.h"
#include "ui/DashboardSelection.h"
#include "funnel/model/FunnelDraft.h"

VorlagenModel::VorlagenModel(PremiumStore& store, QObject* parent)
    : QAbstractListModel(parent)
    , store(store)
{
    // No filtering is needed here: the starting category "alle" and the empty search let every
    // template through.
    shown = store.vorlagen();
    connect(&store, &PremiumStore::changed, this, [this] {
        refilter();
        emit stateChanged();
    });
}

bool VorlagenModel::matches(const PremiumStore::Vorlage& vorlage, const QString& kat, const QString& suche)
{
    if (kat != QLatin1String("alle") && vorlage.kategorie != kat)
        return false;
    if (suche.isEmpty())
        return true;
    // The search is one connected text, not a set of words. With the title "Kurs" and the niche
    // "Yoga", "kurs yoga" matches across the joining space, while "yoga kurs" does not match
    // there.
    const QString searched = vorlage.titel + u' ' + vorlage.nische + u' ' + vorlage.kurz;
    return searched.contains(suche, Qt::CaseInsensitive);
}

QString VorlagenModel::cardLabel(const PremiumStore::Vorlage& vorlage)
{
    return PremiumStore::kategorieName(vorlage.kategorie).toUpper();
}

std::optional<QString> VorlagenModel::seitenLine(const PremiumStore::Vorlage& vorlage)
{
    const QStringList pages = PremiumStore::seiten(vorlage);
    if (pages.isEmpty())
        return std::nullopt;
    return QStringLiteral("Seiten: ") + pages.join(QStringLiteral(" · "));
}

void VorlagenModel::startFunnelBuilder(const PremiumStore::Vorlage& vorlage)
{
    FunnelDraft::shared().start(vorlage);
    DashboardSelection::shared().setItem(SidebarItem(SidebarItem::Kind::funnelBuilder));
}

void VorlagenModel::setKat(const QString& kat)
{
    if (kat == category)
        return;
    category = kat;
    refilter();
}

void VorlagenModel::setSuche(const QString& suche)
{
    if (suche == search)
        return;
    search = suche;
    refilter();
}

QString VorlagenModel::emptyText() const
{
    if (store.busy())
        return QStringLiteral("Lädt …");
    // Nothing to filter at all: the load failed, not the search.
    if (store.vorlagen().isEmpty() && store.error())
        return *store.error() + QStringLiteral(" Prüfe die Internetverbindung und lade sie neu.");
    return QStringLiteral("Keine Vorlage gefunden.");
}

int VorlagenModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown.size());
}

QVariant VorlagenModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown.size())
        return {};
    const PremiumStore::Vorlage& vorlage = shown.at(index.row());
    if (role == Qt::DisplayRole)
        return vorlage.titel;
    if (role == Qt::ToolTipRole)
        return Text::verbatim(vorlage.kurz);
    return {};
}

void VorlagenModel::refilter()
{
    QList<PremiumStore::Vorlage> next;
    for (const PremiumStore::Vorlage& vorlage : store.vorlagen())
        if (matches(vorlage, category, search))
            next.append(vorlage);
    // A reset makes attached views drop their selection and current row, so an equal result leaves
    // the model alone.
    if (next == shown)
        return;
    beginResetModel();
    shown = std::move(next);
    endResetModel();
}
