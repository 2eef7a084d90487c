#pragma once
#include <QByteArray>

// The JSON Schema (draft 2020-12) of "funnel-builder.json", for other tools. Kept as written,
// members in their documented order; the app itself reads strictly and never validates.
namespace FunnelSchema {
QByteArray text();
}
