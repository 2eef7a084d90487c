#pragma once
#include "projects/FunnelConfig.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The user's own details that every new funnel starts with (company, contact, channel, form
// of address, portrait and four standing answers), kept in "profil.json" in ~/.nubrik2. The
// offer is never part of it. Stateless.
namespace BusinessProfile {
using Profile = QMap<QString, QString>;

// The depth answers that travel with the profile, in order.
const QStringList& depthKeys();
// The profile of a document: only entries that are not blank, stored untrimmed.
Profile make(const FunnelConfig& config);
// Copies a profile into `config`; an empty profile changes nothing. Contact fields are
// overwritten (emptied where the profile lacks them), channel and address only when present.
void fill(FunnelConfig& config, const Profile& profile);
// Writes the document's profile to "profil.json": compact, user-only, atomic. Never creates
// ~/.nubrik2. Throws NubrikError with a German text; the old file then stays.
void save(const FunnelConfig& config);
// The profile in "profil.json"; empty when the file is missing or not an object of texts.
Profile load();
// "profil.json" in ~/.nubrik2.
QString path();
}
