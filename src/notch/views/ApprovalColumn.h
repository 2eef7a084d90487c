#pragma once
#include "notch/views/KeyedColumn.h"
#include "sessions/PendingApproval.h"

#include <QList>

class Store;

// One approval card per waiting request, keyed by the request's id: a card stays while its
// request waits, so a reason being typed, its press guard and its countdown survive every
// store change and the answers to other requests. Every host of cards uses it.
class ApprovalColumn {
public:
    explicit ApprovalColumn(QVBoxLayout* layout) : cards(layout) {}

    void sync(const QList<PendingApproval>& approvals, Store& store);

private:
    KeyedColumn cards;
};
