#pragma once
#include "maker/FeedItem.h"
#include "maker/Persona.h"

#include <optional>

class FeedStore;

// What the notch's welcome block shows beside its fixed lines: one row about an update or
// unread news, and up to three chips into the maker's offers.
class PersonaWelcomeModel {
public:
    struct NewsRow {
        enum class Kind { update, news };
        Kind kind;
        QString text;
        QString symbol;
        FeedItem item; // the update; empty for news
    };

    // An update wins over unread news; nothing when there is neither.
    static std::optional<NewsRow> newsRow(const FeedStore& feed);
    // Where the update row leads: the download when the entry has one, else its page.
    static QString updateAddress(const FeedItem& update);
    // The first three of the workshop, add-on, downloads and shop cards, in their order.
    static QList<Persona::Link> chips(const QList<Persona::Link>& links);

    static constexpr auto kChipPlacement = "notch-start";
};
