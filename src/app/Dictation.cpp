/*
 * Keeps a single instance, made on first use and never deleted; stop emits changed only if an
 * owner was set.
 */
#include "Dictation.h"

Dictation& Dictation::shared()
{
    static Dictation* instance = new Dictation;
    return *instance;
}

bool Dictation::start(const QString&, std::function<void(const QString&)>)
{
    return isAvailable();
}

void Dictation::stop()
{
    if (ownerID.isEmpty())
        return;
    ownerID.clear();
    Q_EMIT changed();
}
