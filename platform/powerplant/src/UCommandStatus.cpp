#include "pp/UCommandStatus.h"

#include "pp/LWindow.h"

namespace UCommandStatus {

void UpdateButtons(LWindow& window)
{
    for (LControl* control : window.GetControls()) {
        if (!control->IsCommandButton())
            continue;
        const SCommandStatus status = LCommander::ProcessCommandStatus(control->GetValueMessage());
        status.enabled ? control->Enable() : control->Disable();
        if (!status.name.empty())
            control->SetDescriptor(status.name);
    }
}

}  // namespace UCommandStatus
