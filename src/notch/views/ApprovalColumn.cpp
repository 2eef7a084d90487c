#include "ApprovalColumn.h"
#include "notch/views/ApprovalCard.h"

void ApprovalColumn::sync(const QList<PendingApproval>& approvals, Store& store)
{
    QStringList keys;
    for (const PendingApproval& approval : approvals)
        keys.append(approval.id.toString());
    // A kept card reads the store itself; only new requests need a card.
    cards.sync(
        keys, [&](int i) { return new ApprovalCard(approvals[i], store); }, [](QWidget*, int) {});
}
