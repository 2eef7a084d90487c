/*
 * Supplies the text beside the save button: a fixed promise until the first save, then its
 * outcome. A NubrikError becomes that text; an exception of another type passes on to the caller.
 */
#include "ProfileButtonModel.h"
#include "core/NubrikError.h"
#include "funnel/model/BusinessProfile.h"

QString ProfileButtonModel::buttonLabel()
{
    return QStringLiteral("Als mein Profil merken");
}

QString ProfileButtonModel::text() const
{
    return note.value_or(QStringLiteral("Firma, Impressum, Kontakt, Person und Ton musst du dann nie wieder eingeben."));
}

void ProfileButtonModel::save(const FunnelConfig& config)
{
    try {
        BusinessProfile::save(config);
        note = QStringLiteral("Gemerkt. Neue Funnel starten damit.");
    } catch (const NubrikError& error) {
        note = error.message;
    }
}
