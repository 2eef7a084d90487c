/*
 * Separates the two demo bases from the other starting points.
 */
#include "DesignBase.h"

bool DesignBases::isTemplate(DesignBase base)
{
    return base == DesignBase::demo1 || base == DesignBase::demo2;
}
