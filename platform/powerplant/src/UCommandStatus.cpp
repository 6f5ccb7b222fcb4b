#include "pp/UCommandStatus.h"

#include "pp/LWindow.h"

namespace UCommandStatus {

namespace {

// Where a window's commands start: its target while it is the front window, else the commander
// in it that was the target last (the window itself when none was).
LCommander& CommandSource(LWindow& window)
{
    LCommander* source = &window;
    while (source->GetLatentSub() != nullptr)
        source = source->GetLatentSub();
    return *source;
}

}  // namespace

// A window's buttons answer for that window, also when another one is in front.
void UpdateButtons(LWindow& window)
{
    LCommander& source = CommandSource(window);
    for (LControl* control : window.GetControls()) {
        if (!control->IsCommandButton())
            continue;
        SCommandStatus status;
        source.FindCommandStatus(control->GetValueMessage(), status);
        status.enabled ? control->Enable() : control->Disable();
        if (!status.name.empty())
            control->SetDescriptor(status.name);
    }
}

}  // namespace UCommandStatus
