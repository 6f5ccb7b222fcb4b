/*
 * Maps class IDs to creator functions, so that panes can be built from an ID and an SPaneInfo.
 * Registration has to come before CreateObject, which returns null for an ID it does not find.
 */
#include "pp/URegistrar.h"

#include "pp/LControl.h"
#include "pp/LTextEditPane.h"
#include "pp/LWindow.h"

#include <map>

namespace {

std::map<ClassIDT, URegistrar::Creator>& Classes()
{
    // Being local to the function, the map is built at first use, even if that comes during
    // another file's static initialization.
    static std::map<ClassIDT, URegistrar::Creator> classes;
    return classes;
}

}  // namespace

void URegistrar::RegisterClass(ClassIDT classID, Creator creator)
{
    // Registering an ID again replaces its earlier creator.
    Classes()[classID] = std::move(creator);
}

bool URegistrar::IsRegistered(ClassIDT classID)
{
    return Classes().count(classID) != 0;
}

std::unique_ptr<LPane> URegistrar::CreateObject(ClassIDT classID, const SPaneInfo& info)
{
    auto it = Classes().find(classID);
    return it != Classes().end() ? it->second(info) : nullptr;
}

void RegisterPowerPlantClasses()
{
    RegisterClass_<LView>();
    RegisterClass_<LWindow>();
    RegisterClass_<LDialogBox>();
    RegisterClass_<LMultiPanelView>();
    RegisterClass_<LPushButton>();
    RegisterClass_<LCheckBox>();
    RegisterClass_<LRadioButton>();
    RegisterClass_<LTabsControl>();
    RegisterClass_<LPopupButton>();
    RegisterClass_<LStaticText>();
    RegisterClass_<LEditText>();
    RegisterClass_<LSeparatorLine>();
    RegisterClass_<LMLTEPane>();
    RegisterClass_<LRadioGroupView>();
}
