#pragma once
#include "core/RawValue.h"
#include "projects/FunnelConfig.h"

#include <QList>

// The seven kinds of funnel, in the order of every type list and of the presets export.
enum class FunnelType { freebie, webinar, sales, application, quiz, website, biolink };

template <>
struct EnumTable<FunnelType> {
    static constexpr std::array cases{std::pair{FunnelType::freebie, "freebie"},
                                      std::pair{FunnelType::webinar, "webinar"},
                                      std::pair{FunnelType::sales, "sales"},
                                      std::pair{FunnelType::application, "application"},
                                      std::pair{FunnelType::quiz, "quiz"},
                                      std::pair{FunnelType::website, "website"},
                                      std::pair{FunnelType::biolink, "biolink"}};
};

// The built-in texts and pages of each type.
namespace FunnelTypes {
QString title(FunnelType type);
// The page flow in short, pages joined by "→".
QString flow(FunnelType type);
QString description(FunnelType type);
// The opener of the prefilled WhatsApp message; "{angebot}" stands for the offer's name.
QString whatsappText(FunnelType type);
// The type's own pages followed by the two legal pages; a new list each time.
QList<FunnelConfig::Page> defaultPages(FunnelType type);
// The type a stored raw text names; an unknown text counts as freebie.
FunnelType orFreebie(const QString& raw);
}
