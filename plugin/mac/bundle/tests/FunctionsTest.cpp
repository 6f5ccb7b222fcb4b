// Every external function called from a calculation, with its statuses in the order its checks
// run, in the simulated host of one profile.
#include "PluginFixture.h"

#include <algorithm>


namespace trtest {

mac::testing::FilesSandbox* PluginTest::sandbox_ = nullptr;
host::SimulatedHost* PluginTest::sim_ = nullptr;
std::string* PluginTest::bundle_ = nullptr;

namespace {

const char kBar[] = "FM_MENUBAR(){ FM_MENU(\"Mine\"){ FM_MENUITEM(FM_COPY) FM_MENUSCRIPTITEM(\"Print\", "
                    "\"Print Invoice\") } }";
// Alternative menus take no script items.
const char kAltBar[] = "FM_MENUBAR(){ FM_MENU(\"Alt\"){ FM_MENUITEM(FM_PASTE) } }";
const char kContext[] = "FM_CONTEXTMENU(){ FM_MENUITEM(FM_COPY) }";

class Functions : public PluginTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TheProfile().sentVersion, Host().Init());
        Host().Idle();
    }
    struct Row {
        const char* what;
        std::string calculation;
        std::string result;
    };
    void Check(const std::vector<Row>& rows)
    {
        for (const Row& r : rows)
            EXPECT_EQ(r.result, Eval(r.calculation)) << r.what << ": " << r.calculation;
    }
    // Runs f with no window open.
    template <class F>
    void WithoutWindows(F f)
    {
        host::HostWindow* w = Sim().Objects().FindWindow("Invoices");
        ASSERT_NE(nullptr, w);
        host::Database* db = Host().FindDatabase("Invoices.fmp12");
        Sim().Objects().CloseWindow(*w);
        f();
        Sim().Objects().OpenWindow(*db, "Invoices", &db->layouts.front());
    }
};

TEST_F(Functions, BuildersCheckTheirParametersInOrder)
{
    Check({
        {"built", Call("Zelo_BuildMenu", {kBar, "Main"}), "000 (OK)"},
        {"empty name", Call("Zelo_BuildMenu", {kBar, ""}), "-003 (Bad menu name)"},
        {"the name before the mode", Call("Zelo_BuildMenu", {kBar, "", "", "nope"}), "-003 (Bad menu name)"},
        {"bad mode", Call("Zelo_BuildMenu", {kBar, "Main", "", "nope"}), "-007 (Bad mode)"},
        {"Layout mode is a mode", Call("Zelo_BuildMenu", {kBar, "L", "", "Layout"}), "000 (OK)"},
        {"syntax error", Call("Zelo_BuildMenu", {"FM_MENUBAR(", "Main"}), "ERROR (Syntax error, line 2)"},
        {"empty code", Call("Zelo_BuildMenu", {"", "Main"}), "ERROR (Syntax error, line 1)"},
        {"a file of its own", Call("Zelo_BuildMenu", {kBar, "Other", "", "", "Other.fp7"}), "000 (OK)"},
        {"context menu", Call("Zelo_BuildContextMenu", {kContext, "Ctx"}), "000 (OK)"},
        {"hot zone before the name", Call("Zelo_BuildContextMenu", {kContext, "", "", "1 2 3 4"}),
         "-008 (Hot zone is specified, but layout name is empty)"},
        {"no zone, empty name", Call("Zelo_BuildContextMenu", {kContext, "", "", "0 0 0 0"}),
         "-003 (Bad menu name)"},
        {"three numbers", Call("Zelo_BuildContextMenu", {kContext, "Z", "Invoice List", "1 2 3"}),
         "-002 (Incorrect parameter)"},
        {"a zone", Call("Zelo_BuildContextMenu", {kContext, "Z", "Invoice List", "1 2 300 400"}), "000 (OK)"},
        {"bad mode", Call("Zelo_BuildContextMenu", {kContext, "Z", "", "", "Sideways"}), "-007 (Bad mode)"},
        {"bar code as context menu", Call("Zelo_BuildContextMenu", {kBar, "Z"}), "ERROR (Syntax error, line 1)"},
    });
}

TEST_F(Functions, AlternativeMenusCheckTheNameAndSwitchInTheirOwnOrder)
{
    Check({
        {"persistency before the name", Call("Zelo_BuildAltMenu", {kAltBar, "", "maybe"}),
         "-002 (Incorrect parameter)"},
        {"context menu: the name first", Call("Zelo_BuildAltContextMenu", {kContext, "", "maybe"}),
         "-003 (Bad menu name)"},
        {"bad mode", Call("Zelo_BuildAltMenu", {kAltBar, "Alt", "", "nope"}), "-007 (Bad mode)"},
        {"session", Call("Zelo_BuildAltMenu", {kAltBar, "Alt", "Session", "Browse"}), "000 (OK)"},
        {"context session", Call("Zelo_BuildAltContextMenu", {kContext, "AltCtx", "session"}), "000 (OK)"},
        {"restore: empty name", Call("Zelo_RestoreAltMenu", {""}), "-003 (Bad menu name)"},
        {"restore: bad switch", Call("Zelo_RestoreAltMenu", {"Alt", "maybe"}), "-002 (Incorrect parameter)"},
        {"restore: unknown", Call("Zelo_RestoreAltMenu", {"Nope"}), "-003 (Bad menu name)"},
        {"restore", Call("Zelo_RestoreAltMenu", {"Alt"}), "000 (OK)"},
        {"restore again", Call("Zelo_RestoreAltMenu", {"Alt"}), "-003 (Bad menu name)"},
        {"restore context", Call("Zelo_RestoreAltContextMenu", {"AltCtx", "Session"}), "000 (OK)"},
    });
}

TEST_F(Functions, RestoresAndSmallFunctions)
{
    Check({
        {"built", Call("Zelo_BuildMenu", {kBar, "Main"}), "000 (OK)"},
        {"unknown bar", Call("Zelo_RestoreMenu", {"Nope"}), "-003 (Bad menu name)"},
        {"by name", Call("Zelo_RestoreMenu", {"Main"}), "000 (OK)"},
        {"no parameter: the current file's", "Zelo_RestoreMenu()", "000 (OK)"},
        {"unknown context menu", Call("Zelo_RestoreContextMenu", {"Nope"}), "-003 (Bad menu name)"},
        {"no parameter", "Zelo_RestoreContextMenu()", "000 (OK)"},
        {"suppress the host's", "Zelo_RemoveFMContextMenus()", "000 (OK)"},
        {"another file", Call("Zelo_RemoveFMContextMenus", {"Other.fp7"}), "000 (OK)"},
        {"error script", Call("Zelo_SetErrScript", {"Oops"}), "000 (OK)"},
        {"nothing chosen yet", "Zelo_GetItemString()", ""},
        {"no script run yet", "Zelo_GetLastScript()", ""},
        {"unknown menu", Call("Zelo_GetMenuCode", {"Nope"}), ""},
        {"freeze", "Zelo_FreezeMenu()", "000 (OK)"},
        {"refresh", "Zelo_RefreshMenu()", "000 (OK)"},
        {"toolbars: no comma", Call("Zelo_ControlToolBars", {"Standard On"}), "-002 (Incorrect parameter)"},
        {"toolbars: nothing named", Call("Zelo_ControlToolBars", {"On"}), "000 (OK)"},
        {"pop-up: no point", Call("Zelo_BuildPopupMenu", {"FM_POPUPMENU(){ FM_MENUITEM(FM_COPY) }", ""}),
         "-002 (Incorrect parameter)"},
    });
}

TEST_F(Functions, SecureWindowKeepsItsString)
{
    Check({
        {"bad switch", Call("Zelo_SecureWindow", {"maybe"}), "-002 (Incorrect parameter)"},
        {"secure with a string", Call("Zelo_SecureWindow", {"ON", "", "abc"}), "000 (OK)"},
        {"unsecure without it", Call("Zelo_SecureWindow", {"OFF"}), "-009 (Invalid secure string)"},
        {"another string", Call("Zelo_SecureWindow", {"on", "Invoices.fp7", "xyz"}), "-009 (Invalid secure string)"},
        {"unsecure with it", Call("Zelo_SecureWindow", {"OFF", "", "abc"}), "000 (OK)"},
        {"no string: any change", "Zelo_SecureWindow( 1 )", "000 (OK)"},
        {"unsecure", "Zelo_SecureWindow( 0 ; \"Invoices\" ; \"whatever\" )", "000 (OK)"},
    });
    const auto windows = Host().Log().Topic("window");
    EXPECT_NE(windows.end(), std::find(windows.begin(), windows.end(), "secured \"Invoices\""));
    EXPECT_NE(windows.end(), std::find(windows.begin(), windows.end(), "unsecured \"Invoices\""));
}

// The file is taken from the front window before the name is looked at.
TEST_F(Functions, WithoutAWindowTheFileDefaultFails)
{
    WithoutWindows([this] {
        Check({
            {"file before name", Call("Zelo_BuildMenu", {kBar, ""}), "-005 (Generic error)"},
            {"a named file needs no window", Call("Zelo_BuildMenu", {kBar, "M", "", "", "Invoices"}), "000 (OK)"},
            {"context menu", Call("Zelo_BuildContextMenu", {kContext, "C"}), "-005 (Generic error)"},
            {"suppressing", "Zelo_RemoveFMContextMenus()", "-005 (Generic error)"},
            {"thin client", "Zelo_MakeThinClient()", "-005 (Generic error)"},
            {"secure", "Zelo_SecureWindow( 1 )", "-005 (Generic error)"},
            {"restore the current file's", "Zelo_RestoreMenu()", "-005 (Generic error)"},
        });
    });
}

TEST_F(Functions, BadInputGetsAStatus)
{
    const std::string huge(1 << 20, 'x');
    const std::string bytes = "FM_MENUBAR(){ FM_MENU(\"\xff\xfe\"){ FM_MENUITEM(\"\xc3\x28\", FM_COPY) } }";
    Check({
        {"a megabyte of nothing", Call("Zelo_BuildMenu", {huge, "Main"}), "ERROR (Syntax error, line 1)"},
        {"a huge name", Call("Zelo_BuildMenu", {kBar, huge}), "000 (OK)"},
        {"a huge location", Call("Zelo_RemoveItem", {huge}), "-001 (Invalid menu item)"},
        {"bytes that are no UTF-8", Call("Zelo_BuildContextMenu", {bytes, "Bytes"}), "ERROR (Syntax error, line 1)"},
        {"a closed file", Call("Zelo_RemoveFMContextMenus", {"Closed.fp7"}), "000 (OK)"},
        {"too many parameters", "Zelo_FreezeMenu( 1 )", "error 1203"},
    });
}

}  // namespace
}  // namespace trtest
