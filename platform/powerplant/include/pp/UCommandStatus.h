// The update-status pass over a window's command buttons: each button whose layout marks it as
// a command button is enabled exactly when the target chain enables its command.
#pragma once

class LWindow;

namespace UCommandStatus {

void UpdateButtons(LWindow& window);

}  // namespace UCommandStatus
