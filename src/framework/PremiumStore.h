#pragma once
#include <QString>

// The maker's catalogue of project templates. Only the template record for now; the catalogue
// itself comes with its own screens.
namespace PremiumStore {
// One template of the catalogue.
struct Vorlage {
    QString slug;
    QString titel;
    // "leadpage", "funnel", "shop", "mitglieder" or another category.
    QString kategorie;

    bool operator==(const Vorlage&) const = default;
};
}
