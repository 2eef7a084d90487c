#pragma once
#include "projects/FunnelConfig.h"

#include <QString>

enum class FunnelType;

namespace SelfTest {

// The demonstration funnel: a five-day yoga retreat as a funnel of `type`, with the "salbei"
// palette, the Fraunces/Work Sans pair and the third word-mark variant. Pure: reads only the
// presets; `folder` is stored as given. Only type, pages and WhatsApp text depend on `type`.
FunnelConfig sampleFunnel(const QString& folder, FunnelType type);

}
