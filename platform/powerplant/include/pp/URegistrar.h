// Pane classes by class id, so that layouts can name the class of each pane.
#pragma once

#include "pp/LPane.h"

#include <functional>
#include <memory>

class URegistrar {
public:
    using Creator = std::function<std::unique_ptr<LPane>(const SPaneInfo& info)>;

    static void RegisterClass(ClassIDT classID, Creator creator);
    static bool IsRegistered(ClassIDT classID);
    // A new pane of the class; null for a class nobody registered.
    static std::unique_ptr<LPane> CreateObject(ClassIDT classID, const SPaneInfo& info);
};

// Registers a pane class that has a constructor from SPaneInfo under its class_ID.
template <class PaneClass>
void RegisterClass_()
{
    URegistrar::RegisterClass(PaneClass::class_ID,
                              [](const SPaneInfo& info) { return std::make_unique<PaneClass>(info); });
}

// The framework's own pane classes: views, windows, dialogs, buttons, texts, tabs, panels.
void RegisterPowerPlantClasses();
