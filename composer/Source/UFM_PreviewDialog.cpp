/*
 * Shows menu code as a working menu. FM_Preview::Show has the code turned into a menu, or reports
 * the line of a syntax error; a context or pop-up menu then opens at the given point, while a menu
 * bar takes the place of the application's own until a modal dialog ends. BarSwap does that
 * exchange: Install saves, borrows and replaces, and the destructor puts things back, also when an
 * exception passes. A holder or presenter, when set, runs in place of the dialog or the pop-up
 * call.
 */
#include "UFM_PreviewDialog.h"

#include "FM_CodeCommands.h"
#include "FM_PreviewText.h"
#include "UFM_Renderer.h"

#include <mac/CFString.h>
#include <mac/Gestalt.h>

#include <exception>

namespace {

constexpr ResIDT kPreviewDialog = 205;
constexpr MenuCommand kNoHelpCommand = 'ahlp';
constexpr const char* kAppleMarkTitle = "\x14";

FM_Preview::Holder& TheHolder()
{
    static FM_Preview::Holder holder;
    return holder;
}

FM_Preview::MenuPresenter& ThePresenter()
{
    static FM_Preview::MenuPresenter presenter;
    return presenter;
}

void SetTitle(MenuRef menu, const char* title)
{
    CFStringRef text = CFStringCreateWithCString(nullptr, title, kCFStringEncodingUTF8);
    if (text != nullptr) {
        SetMenuTitleWithCFString(menu, text);
        CFRelease(text);
    }
}

MenuRef NewSpareMenu()
{
    MenuRef menu = nullptr;
    return CreateNewMenu(0, 0, &menu) == noErr ? menu : nullptr;
}

void ReplaceItems(MenuRef menu, MenuRef from)
{
    if (const UInt16 count = CountMenuItems(menu))
        DeleteMenuItems(menu, 1, count);
    if (const UInt16 count = CountMenuItems(from))
        CopyMenuItems(from, 1, count, menu, 0);
}

// The application's bar while a preview bar stands in for it. Whatever the swap changed is
// given back when the swap ends, however it ends.
class BarSwap {
public:
    // Takes over the caller's reference to the preview menu; Restore releases it. A copy would
    // release it twice, hence no copying.
    explicit BarSwap(MenuRef preview) : mPreview(preview) {}
    BarSwap(const BarSwap&) = delete;
    BarSwap& operator=(const BarSwap&) = delete;
    ~BarSwap() { Restore(); }

    void Install()
    {
        // The order matters: the application's items are saved before they are replaced, and the
        // preview's Help menu is taken out of the bar before SetRootMenu shows it.
        SaveApplicationMenu();
        SaveHelpItems();
        MoveHelpIntoSystemHelp();
        LendApplicationMenu();
        SetRootMenu(mPreview);
        mInstalled = true;
        SInt32 version = 0;
        // The version is binary-coded decimal: 0x1049 masks to 0x1000 and passes, 0x0922 masks to
        // 0x0900 and does not. From 10.0 on the application menu bears the preview bar's own title
        // instead of the Apple mark.
        if (mLentAppleMenu && Gestalt(gestaltSystemVersion, &version) == noErr && (version & 0xFF00) >= 0x1000) {
            CFStringRef title = nullptr;
            if (CopyMenuTitleAsCFString(mPreview, &title) == noErr && title != nullptr) {
                SetMenuTitleWithCFString(mAppleMenu, title);
                CFRelease(title);
            }
        }
    }

private:
    void SaveApplicationMenu()
    {
        mSavedRoot = AcquireRootMenu();
        if (mSavedRoot == nullptr || CountMenuItems(mSavedRoot) == 0 ||
            GetMenuItemHierarchicalMenu(mSavedRoot, 1, &mAppleMenu) != noErr || mAppleMenu == nullptr)
            return;
        mSpareApple = NewSpareMenu();
        if (mSpareApple != nullptr && CountMenuItems(mAppleMenu) > 0)
            CopyMenuItems(mAppleMenu, 1, CountMenuItems(mAppleMenu), mSpareApple, 0);
    }

    void SaveHelpItems()
    {
        if (HMGetHelpMenu(&mHelpMenu, &mFirstHelpItem) != noErr || mHelpMenu == nullptr)
            return;
        mSpareHelp = NewSpareMenu();
        const UInt16 count = CountMenuItems(mHelpMenu);
        // Items before mFirstHelpItem belong to the system. With 5 items and a first index of 4,
        // items 4 and 5 (5 - 4 + 1 = 2) are moved out; with 3 items there is nothing to save.
        if (mSpareHelp == nullptr || count < mFirstHelpItem)
            return;
        CopyMenuItems(mHelpMenu, mFirstHelpItem, count - mFirstHelpItem + 1, mSpareHelp, 0);
        DeleteMenuItems(mHelpMenu, mFirstHelpItem, count - mFirstHelpItem + 1);
        mHelpTouched = true;
    }

    // A last menu titled "Help" goes into the system Help menu; without one the Help menu says
    // that there is none.
    void MoveHelpIntoSystemHelp()
    {
        if (mHelpMenu == nullptr)
            return;
        mHelpTouched = true;
        const UInt16 last = CountMenuItems(mPreview);
        MenuRef previewHelp = nullptr;
        if (last > 0 && FM_ItemText(mPreview, last) == "Help" &&
            GetMenuItemHierarchicalMenu(mPreview, last, &previewHelp) == noErr && previewHelp != nullptr) {
            // Copied to the end of the Help menu, after the system's items, and before the
            // preview's item is deleted, since that item holds the submenu.
            if (const UInt16 count = CountMenuItems(previewHelp))
                CopyMenuItems(previewHelp, 1, count, mHelpMenu, CountMenuItems(mHelpMenu));
            DeleteMenuItem(mPreview, last);
            return;
        }
        CFStringRef text = CFStringCreateWithCString(nullptr, "Help is not available", kCFStringEncodingUTF8);
        AppendMenuItemTextWithCFString(mHelpMenu, text, kMenuItemAttrDisabled, kNoHelpCommand, nullptr);
        CFRelease(text);
    }

    // A preview bar whose first menu is titled with the Apple mark uses the system's application
    // menu with the preview's items.
    void LendApplicationMenu()
    {
        MenuRef previewApple = nullptr;
        if (mAppleMenu == nullptr || CountMenuItems(mPreview) == 0 || FM_ItemText(mPreview, 1) != kAppleMarkTitle ||
            GetMenuItemHierarchicalMenu(mPreview, 1, &previewApple) != noErr || previewApple == nullptr)
            return;
        mLentAppleMenu = true;
        // The items are copied while the preview's first item still holds its own submenu; the
        // next call puts the system's menu there instead.
        ReplaceItems(mAppleMenu, previewApple);
        SetMenuItemHierarchicalMenu(mPreview, 1, mAppleMenu);
        SetTitle(mAppleMenu, kAppleMarkTitle);
        EnableAllMenuItems(mAppleMenu);
    }

    void Restore()
    {
        if (mLentAppleMenu && mSpareApple != nullptr) {
            ReplaceItems(mAppleMenu, mSpareApple);
            SetTitle(mAppleMenu, kAppleMarkTitle);
        }
        // The application's bar returns before mPreview is released below, so the bar on screen is
        // not the one being let go.
        if (mInstalled || mSavedRoot != nullptr)
            SetRootMenu(mSavedRoot);
        if (mHelpTouched && mHelpMenu != nullptr) {
            const UInt16 count = CountMenuItems(mHelpMenu);
            // What is removed is what the preview added: with a first index of 4 and two preview
            // items, 4 and 5 go, then the saved items follow item 3 again.
            if (count >= mFirstHelpItem)
                DeleteMenuItems(mHelpMenu, mFirstHelpItem, count - mFirstHelpItem + 1);
            if (mSpareHelp != nullptr && CountMenuItems(mSpareHelp) > 0)
                CopyMenuItems(mSpareHelp, 1, CountMenuItems(mSpareHelp), mHelpMenu, CountMenuItems(mHelpMenu));
        }
        for (MenuRef menu : {mSavedRoot, mSpareApple, mSpareHelp, mPreview})
            if (menu != nullptr)
                ReleaseMenu(menu);
        mSavedRoot = mSpareApple = mSpareHelp = mPreview = nullptr;
    }

    MenuRef mPreview;
    MenuRef mSavedRoot = nullptr;
    MenuRef mAppleMenu = nullptr;  // the system's, not ours
    MenuRef mSpareApple = nullptr;
    MenuRef mHelpMenu = nullptr;   // the system's, not ours
    MenuRef mSpareHelp = nullptr;
    MenuItemIndex mFirstHelpItem = 1;
    bool mHelpTouched = false;
    bool mLentAppleMenu = false;
    bool mInstalled = false;
};

}  // namespace

UFM_PreviewDialog::UFM_PreviewDialog(LCommander* super) : UFM_DialogHandler(kPreviewDialog, super) {}

MessageT UFM_PreviewDialog::RunModalDialog(LCommander* super)
{
    UFM_PreviewDialog dialog(super);
    return dialog.Run();
}

Boolean UFM_PreviewDialog::ObeyCommand(CommandT, void*)
{
    // True means handled: a command that arrives here does nothing and is not passed on to the
    // super commander.
    return true;
}

void UFM_PreviewDialog::FindCommandStatus(CommandT, SCommandStatus& status)
{
    // Enabled whatever the command, so the preview's items are not greyed for want of someone to
    // obey them.
    status.enabled = true;
}

void FM_Preview::SetHolder(Holder holder)
{
    TheHolder() = std::move(holder);
}

void FM_Preview::SetMenuPresenter(MenuPresenter presenter)
{
    ThePresenter() = std::move(presenter);
}

void FM_Preview::Show(FM_DocumentKind kind, const std::string& code, Point where, LCommander* super)
{
    if (code.empty()) {
        UFM_Alert::ShowAlert(kAlertStopAlert, "Cannot create syntax for menu", "");
        return;
    }
    int line = 0;
    MenuRef menu = nullptr;
    switch (kind) {
    case FM_DocumentKind::kMenuBar: menu = UFM_Renderer::GetPreviewMenuBar(code.data(), code.size(), &line); break;
    case FM_DocumentKind::kContextMenu:
        menu = UFM_Renderer::GetPreviewContextMenu(code.data(), code.size(), &line);
        break;
    case FM_DocumentKind::kPopupMenu: menu = UFM_Renderer::GetPreviewPopupMenu(code.data(), code.size(), &line); break;
    }
    if (menu == nullptr) {
        ShowSyntaxErrorDialog(line);
        return;
    }
    // A menu bar passes to BarSwap, which releases it; the other two kinds are released at the end
    // of this method. Releasing the bar here too would be once too often.
    if (kind == FM_DocumentKind::kMenuBar) {
        ShowMenuBar(menu, super);
        return;
    }
    if (ThePresenter())
        ThePresenter()(menu, where);
    else
        PopUpMenuSelect(menu, where.v, where.h, 0);  // nothing preselected; a chosen item does nothing
    ReleaseMenu(menu);
}

void FM_Preview::ShowMenuBar(MenuRef preview, LCommander* super)
{
    // The swap lives inside the try block, so its destructor has run and the application's bar is
    // back before the alert below is shown.
    try {
        BarSwap swap(preview);
        swap.Install();
        if (TheHolder())
            TheHolder()(super);
        else
            UFM_PreviewDialog::RunModalDialog(super);
    } catch (const std::exception&) {
        UFM_Alert::ShowAlert(kAlertStopAlert, "The preview could not be shown.", "");
    }
}
