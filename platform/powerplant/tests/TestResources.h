// The layouts, menus and string lists of the framework's tests, registered once.
#pragma once

#include "pp/URegistrar.h"

void RegisterTestResources();

inline void UseTestResources()
{
    static const bool done = [] {
        RegisterTestResources();
        RegisterPowerPlantClasses();
        return true;
    }();
    (void)done;
}
