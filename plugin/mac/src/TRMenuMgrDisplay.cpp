// Pop-up menus from a script's code and custom context menus for remembered clicks, shown under
// the mouse; a chosen item of a host submenu is carried out by the host.

#include "TRHostCommands.h"
#include "TRHostWindows.h"
#include "TRMacMenus.h"
#include "TRMenuMgr.h"
#include "TRParsing.h"
#include "TRResults.h"
#include "TRStatus.h"

namespace {

// Sets a flag for the lifetime of a tracking, also when an exception passes.
class FlagWhile {
public:
    explicit FlagWhile(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagWhile() { flag_ = false; }
    FlagWhile(const FlagWhile&) = delete;
    FlagWhile& operator=(const FlagWhile&) = delete;

private:
    bool& flag_;
};

}  // namespace

bool TRMenuMgr::ShowPopupMenu(const std::string& code, int32_t x, int32_t y, bool global, fmx::Data& result)
{
    MenuRef menu = nullptr;
    if (!ParsePopupMenu(code, result, menu))
        return false;
    std::unique_ptr<OpaqueMenuRef, OSStatus (*)(MenuRef)> owned(menu, ReleaseMenu);
    if (!TRFitsPointCoordinate(x) || !TRFitsPointCoordinate(y)) {
        SetResultText(result, kTRIncorrectParameter);
        return false;
    }
    int32_t v = y, h = x;
    if (!global) {
        // Layout coordinates: from the front window's content origin past the toolbars and scrolling.
        int32_t mode = 0;
        WindowRef window = front_.Mode(mode) ? GetFrontDocumentWindowRef() : nullptr;
        Rect content{};
        Point offset{0, 0};
        if (!window || GetWindowBounds(window, kWindowContentRgn, &content) != noErr ||
            !GetWindowContentOffset(window, mode, offset)) {
            SetResultText(result, kTRGenericError);
            return false;
        }
        v += content.top + offset.v;
        h += content.left + offset.h;
        if (!TRFitsPointCoordinate(v) || !TRFitsPointCoordinate(h)) {
            SetResultText(result, kTRIncorrectParameter);
            return false;
        }
    }
    std::shared_ptr<void> handler = trnative::InstallCommandHandler(menu);  // from version 55 on
    {
        FlagWhile tracking(trackingPopup_);
        PopUpMenuSelect(menu, SInt16(v), SInt16(h), 0);
    }
    return true;
}

bool TRMenuMgr::ShowContextMenuAt(Point global, Point window, WindowRef clicked, bool show)
{
    if (trackingContext_ || !clicked)
        return false;
    std::string file, layout;
    int32_t mode = 0;
    if (!front_.FileName(file) || !front_.LayoutName(layout) || !front_.Mode(mode))
        return false;
    Point offset{0, 0};
    if (!GetWindowContentOffset(clicked, mode, offset))
        return false;
    TRContextualMenu* entry = nullptr;
    if (!FindContextMenu(file, layout, mode, SInt16(window.v - offset.v), SInt16(window.h - offset.h), &entry))
        return false;
    if (!entry || !show)
        return true;
    SInt32 chosen = 0;
    {
        FlagWhile tracking(trackingContext_);
        chosen = PopUpMenuSelect(AsMenuRef(entry->GetMenu()), global.v, global.h, 0);
    }
    if (chosen)
        PerformHostSubmenuItem(MenuID(chosen >> 16), MenuItemIndex(chosen & 0xFFFF));
    return true;
}

void TRMenuMgr::PerformHostSubmenuItem(MenuID menuID, MenuItemIndex item)
{
    std::unique_ptr<TRFileMakerMenu> temporary;
    TRFileMakerMenu* host = CapturedBar();
    if (!host) {
        temporary = TRFileMakerMenu::Capture(nullptr, "", "", nullptr);
        host = temporary.get();
    }
    int32_t path[4] = {0, 0, 0, 0};
    if (!host || !menuID || !host->FindSubmenuPath(menuID, path))
        return;  // a custom item: its command ran while the menu was tracked
    int depth = 0;
    while (depth < 4 && path[depth] != 0)
        ++depth;
    if (depth >= 4)
        return;
    path[depth] = item;
    TRPerformFMMenuItem(host->GetRoot(), temporary ? nullptr : host->GetAppItems(), host->GetSubmenus(), path);
}
