// The host's shortcut texts of any content: a text that names a key gives modifier bits within
// Shift, Ctrl and Alt and a virtual key that menu code can name as well, so that a host item's
// shortcut reads back as code and is built again to the same key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TRShortcutKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    int modifiers = -1, virtualKey = -1;
    if (!ParseHostShortcutText(text, modifiers, virtualKey)) {
        if (virtualKey != 0)
            std::abort();
        return 0;
    }
    if (modifiers < 0 || (modifiers & ~(kTRShift | kTRCtrl | kTRAlt)) || virtualKey <= 0 || virtualKey > 0xFF)
        std::abort();
    const int32_t code = VirtualKeyToKeyCode(virtualKey);
    std::string name;
    if (code == 0 || GetKeyCodeAndName(code, &name) != virtualKey || name.empty())
        std::abort();
    return 0;
}
