// What the menu manager asks about the host's front window.
#pragma once

#include <cstdint>
#include <string>

class TRFrontWindow {
public:
    virtual ~TRFrontWindow() = default;
    // Whether the host has a front window at all, and a front document window.
    virtual bool HasFrontWindow() = 0;
    virtual bool HasDocumentWindow() = 0;
    // The front window's file (without extension), layout and mode (1 Browse to 4 Preview);
    // false when there is no such window or it has none.
    virtual bool FileName(std::string& out) = 0;
    virtual bool LayoutName(std::string& out) = 0;
    virtual bool Mode(int32_t& out) = 0;
};
