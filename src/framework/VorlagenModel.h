#pragma once
#include "projects/PremiumStore.h"

#include <QAbstractListModel>

// The rules of the catalogue page: which templates show for the chosen category and search,
// what the cards say, and what the page shows while none does. A list model of the visible
// templates in the store's order, refiltered on every change of the store, category or search.
class VorlagenModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit VorlagenModel(PremiumStore& store = PremiumStore::shared(), QObject* parent = nullptr);

    // Whether a template shows under the category key `kat` and the search text `suche`.
    static bool matches(const PremiumStore::Vorlage& vorlage, const QString& kat, const QString& suche);
    // The card's category line: the label in capitals.
    static QString cardLabel(const PremiumStore::Vorlage& vorlage);
    // "Seiten: " and the page names; nothing without a page plan.
    static std::optional<QString> seitenLine(const PremiumStore::Vorlage& vorlage);

    // "Mit Funnel-Builder starten": a draft from the template, the main window on the builder.
    static void startFunnelBuilder(const PremiumStore::Vorlage& vorlage);

    const QString& kat() const { return category; }
    const QString& suche() const { return search; }
    void setKat(const QString& kat);
    void setSuche(const QString& suche);

    const PremiumStore::Vorlage& vorlage(int row) const { return shown.at(row); }
    const QList<PremiumStore::Vorlage>& visible() const { return shown; }
    // "Lädt …" while a download runs; the load's failure while the store holds no template at
    // all; else "Keine Vorlage gefunden.". Shown only when no card is.
    QString emptyText() const;
    bool reloadEnabled() const { return !store.busy(); }
    void reload() { store.refresh(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    // The store's busy state changed (the reload button and the empty text follow it).
    void stateChanged();

private:
    void refilter();

    PremiumStore& store;
    QString category = QStringLiteral("alle");
    QString search;
    QList<PremiumStore::Vorlage> shown;
};
