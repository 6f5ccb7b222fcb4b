// The front window as the old Windows host reports it, for the menu manager: the host's window
// list holds document windows only.
#pragma once

#include "TRFrontWindow.h"
#include "TRHostState.h"

class TRWinFrontWindow final : public TRFrontWindow {
public:
    bool HasFrontWindow() override { return GetFrontWindowRef() != nullptr; }
    bool HasDocumentWindow() override { return GetFrontWindowRef() != nullptr; }
    bool FileName(std::string& out) override { return GetCurrentFileName(out); }
    bool LayoutName(std::string& out) override { return GetCurrentLayoutName(out); }
    bool Mode(int32_t& out) override { return TRGetCurrentFMMode(out); }
};
