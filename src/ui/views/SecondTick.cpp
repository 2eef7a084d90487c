/*
 * Hands out one shared one-second timer, made on first use.
 */
#include "SecondTick.h"

SecondTick::SecondTick() : ListenedTimer(1000)
{
}

SecondTick& SecondTick::shared()
{
    static SecondTick* tick = new SecondTick;
    return *tick;
}
