// The front window as the host reports it, for the menu manager.
#pragma once

#include "TRFrontWindow.h"
#include "TRHostState.h"
#include "TRHostWindows.h"

class TRHostFrontWindow final : public TRFrontWindow {
public:
    bool HasFrontWindow() override { return GetFrontWindowRef() != nullptr; }
    bool HasDocumentWindow() override { return GetFrontDocumentWindowRef() != nullptr; }
    bool FileName(std::string& out) override { return GetCurrentFileName(out); }
    bool LayoutName(std::string& out) override { return GetCurrentLayoutName(out); }
    bool Mode(int32_t& out) override { return TRGetCurrentFMMode(out); }
};
