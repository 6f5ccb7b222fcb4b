// Item locations and item code from scripts, applied to a built bar and context menu: whatever
// the input, nothing crashes, every status is one of the Part's, what is read back builds the same
// menus again, and removing all menus leaves no menu and no list record behind.
// The first byte picks change, add or remove; the text up to the first line end is the location,
// the rest the item code.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TRDynamicItems.h"
#include "TRFrontWindow.h"
#include "TRMacMenuBuild.h"
#include "TRMacMenus.h"
#include "TRMenuMgr.h"
#include "fmx/FMX.h"
#include "mac/testing/CarbonEvents.h"
#include "mac/testing/Menus.h"

namespace {

const char kBar[] =
    "FM_MENUBAR() { FM_APPMENU(\"App\") { FM_MENUSCRIPTITEM(\"About\", \"About\") }"
    " FM_MENU(\"File\") { FM_MENUSCRIPTITEM(\"A\", \"A\", CTRL+\"a\") FM_MENUITEM(FM_OPEN_WINDOWS)"
    "  FM_MENUITEMSEPARATOR() FM_MENU(\"Sub\") { FM_MENUSCRIPTITEM(\"X\", \"X\", Disabled) } }"
    " FM_MENU(\"Edit\") { FM_MENUITEM(FM_NEW_RECORD, STRING:\"n\") } }";
const char kContext[] =
    "FM_CONTEXTMENU() { FM_MENUSCRIPTITEM(\"One\", \"One\", CHECK-ON) FM_MENUITEM(FM_OPEN_WINDOWS)"
    " FM_MENU(\"More\") { FM_MENUSCRIPTITEM(\"Two\", \"Two\") } }";

struct Front : TRFrontWindow {
    bool HasFrontWindow() override { return true; }
    bool HasDocumentWindow() override { return true; }
    bool FileName(std::string& out) override { return (out = "Invoices"), true; }
    bool LayoutName(std::string& out) override { return (out = "List"), true; }
    bool Mode(int32_t& out) override { return (out = 1), true; }
};

// Every host command is the first item of one Window menu of three items.
struct Host : TRHostMenus {
    MenuRef window = nullptr;
    Host()
    {
        CreateNewMenu(1002, 0, &window);
        for (const char* text : {"Invoices", "Contacts", "Orders"}) {
            CFStringRef s = TRCreateCFString(text);
            AppendMenuItemTextWithCFString(window, s, 0, 0, nullptr);
            CFRelease(s);
        }
    }
    bool FindFMMenuItem(int32_t, MenuRef* menu, MenuItemIndex* index) override
    {
        *menu = window;
        *index = 1;
        return true;
    }
    bool FindFMSubmenu(uint32_t, MenuRef* menu, MenuItemIndex* index) override
    {
        *menu = nullptr;
        *index = 0;
        return true;
    }
    void AttachFMSubmenu(MenuRef, MenuItemIndex) override {}
};

Front front;
Host* host = nullptr;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string Text(const fmx::Data& data)
{
    const fmx::Text& text = data.GetAsText();
    std::string out(size_t(text.GetSize()) * 4 + 1, '\0');
    text.GetBytes(out.data(), uint32_t(out.size()), 0, fmx::kTextEnd, fmx::kEncoding_UTF8);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

bool IsStatus(const std::string& text)
{
    return text == "000 (OK)" || text == "-001 (Invalid menu item)" || text == "-005 (Generic error)";
}

// What the bar or context menu reads back as builds a menu that reads back the same.
void CheckRoundTrip(TRMenuMgr& mgr, const std::string& name, bool bar)
{
    fmx::DataAutoPtr first, again, result;
    Check(mgr.GetMenuCode(name, *first));
    std::string code = Text(*first);
    const std::string copy = name + " again";
    if (bar)
        Check(mgr.BuildMenu(code, copy, kTRModeFind, "List", "Invoices", *result));
    else
        Check(mgr.BuildContextMenu(code, copy, kTRModeAny, "Invoices", "List", "0 0 0 0", *result));
    Check(mgr.GetMenuCode(copy, *again));
    Check(Text(*again) == code);
}

void Cycle(const std::string& location, const std::string& code, int op, bool check)
{
    TRMenuMgr mgr(front);
    TRSetHostMenus(host);
    fmx::DataAutoPtr result;
    Check(mgr.BuildMenu(kBar, "Main", kTRModeBrowse, "List", "Invoices", *result));
    Check(mgr.BuildContextMenu(kContext, "Ctx", kTRModeAny, "Invoices", "List", "0 0 0 0", *result));
    fmx::DataAutoPtr status;
    if (op == 2)
        mgr.RemoveItem(location, *status);
    else
        mgr.SetItem(location, code, op == 0, *status);
    if (check) {
        Check(IsStatus(Text(*status)));
        CheckRoundTrip(mgr, "Ctx", false);
        CheckRoundTrip(mgr, "Main", true);
    }
    mgr.RemoveAllMenus();
    mac::testing::FlushEvents();  // the refresh commands the installed copies posted as they went
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        static Host h;
        host = &h;
        TRDynamicItems::Create();
        Cycle("Main:1", "FM_MENUSCRIPTITEM(\"B\", \"B\")", 1, false);  // what the system makes once
        return true;
    }();
    if (!ready || size == 0)
        return 0;
    size_t live = mac::testing::LiveMenuCount();
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t end = rest.find('\n');
    Cycle(rest.substr(0, end), end == std::string::npos ? "" : rest.substr(end + 1), data[0] % 3, true);
    TRSetHostMenus(nullptr);
    Check(TRDynamicItems::GetInstance().Size() == 0);
    Check(mac::testing::LiveMenuCount() == live);
    return 0;
}
