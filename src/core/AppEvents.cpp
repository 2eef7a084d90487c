/*
 * Creates the one process-wide event object on its first use.
 */
#include "AppEvents.h"

AppEvents& AppEvents::shared()
{
    static AppEvents instance;
    return instance;
}
