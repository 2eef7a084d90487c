#pragma once
#include "ui/views/ListenedTimer.h"

// The one tick of every countdown and counting time on screen, once a second while one shows.
class SecondTick : public ListenedTimer {
    Q_OBJECT
public:
    static SecondTick& shared();

private:
    SecondTick();
};
