// Builds preview menus from arbitrary bytes. The first byte chooses a bar, a context menu or a
// pop-up menu; the rest is the menu code. A failed build leaves no menu behind, and a built
// preview is given back whole.
#include "UFM_Renderer.h"

#include <mac/testing/Menus.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* code = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    const size_t before = mac::testing::LiveMenuCount();
    int line = 0;
    MenuRef menu = nullptr;
    switch (data[0] % 3) {
    case 0: menu = UFM_Renderer::GetPreviewMenuBar(code, length, &line); break;
    case 1: menu = UFM_Renderer::GetPreviewContextMenu(code, length, &line); break;
    default: menu = UFM_Renderer::GetPreviewPopupMenu(code, length, &line); break;
    }
    if (menu != nullptr)
        ReleaseMenu(menu);
    if (mac::testing::LiveMenuCount() != before) {
        std::fprintf(stderr, "preview fuzzer: menus left behind\n");
        std::abort();
    }
    return 0;
}
