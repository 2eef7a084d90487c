#include "Store.h"

Store& Store::shared()
{
    static Store* store = new Store; // lives until the process ends
    return *store;
}

void Store::handle(const QJsonObject&, const Reply& reply)
{
    reply(QString());
}
