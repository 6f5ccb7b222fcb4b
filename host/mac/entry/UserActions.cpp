/*
 * Turns the words of one scenario line into the input a user would give the host. RunUserCommand
 * checks the command word and the word count, then hands the line to a helper or straight to the
 * simulated host. Menu choices, keys and clicks are logged under "user" and posted as simulated
 * Carbon events, and the event loop runs so that handlers react before the next step. Failures
 * travel back as text, with an empty string meaning success.
 */
#include "host/UserActions.h"

#include <cstdlib>

#include "host/AppKitActions.h"
#include "mac/CarbonEvents.h"
#include "mac/MacWindows.h"
#include "mac/Menus.h"
#include "mac/testing/CarbonEvents.h"
#include "mac/testing/Menus.h"

namespace host {
namespace {

// An item whose text cannot be copied gives an empty string, which Contents leaves out of its
// list. The copied CFString belongs to this function, so it is released here.
std::string ItemText(MenuRef menu, MenuItemIndex item)
{
    CFStringRef text = nullptr;
    char buffer[1024] = "";
    if (CopyMenuItemTextAsCFString(menu, item, &text) == noErr) {
        CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
        CFRelease(text);
    }
    return buffer;
}

// Item positions count from 1, which leaves 0 free to mean "not found". The match is exact, and
// the first of several equal titles wins.
MenuItemIndex FindItem(MenuRef menu, const std::string& title)
{
    for (UInt32 i = 1; i <= CountMenuItems(menu); ++i)
        if (ItemText(menu, i) == title)
            return i;
    return 0;
}

// What a menu holds, for a title not found in it: its items' titles in order (those of a bar
// after its application menu).
std::string Contents(MenuRef menu, bool isBar)
{
    std::string titles;
    for (UInt32 i = isBar ? 2 : 1; i <= CountMenuItems(menu); ++i) {  // past the application menu
        MenuItemAttributes attributes = 0;
        GetMenuItemAttributes(menu, i, &attributes);
        const std::string title = ItemText(menu, i);
        if (!title.empty() && !(attributes & (kMenuItemAttrSeparator | kMenuItemAttrHidden)))
            titles += (titles.empty() ? "" : ", ") + title;
    }
    return titles.empty() ? "it shows no titles" : (isBar ? "its menus: " : "its items: ") + titles;
}

// Joins the words from index `from` on. The separator test compares with `from`, not 0, so {"key",
// "F5", "cmd"} from 1 with a space gives "F5 cmd" without a leading space.
std::string Joined(const std::vector<std::string>& words, size_t from = 0, const char* separator = " > ")
{
    std::string out;
    for (size_t i = from; i < words.size(); ++i)
        out += (i > from ? separator : "") + words[i];
    return out;
}

// The whole text must be a decimal number in the range of a short: "12x" fails because parsing
// stops at the x, and 40000 fails the range test. `out` is written only on success.
bool ParseShort(const std::string& text, short& out)
{
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || value < -32768 || value > 32767)
        return false;
    out = short(value);
    return true;
}

// The menu bar is opened by a click in it: the click's events come first.
void ClickInMenuBar(SimulatedHost& sim)
{
    Point where{10, 10};
    mac::testing::PostMouseEvent(kEventMouseDown, where, kEventMouseButtonPrimary, 0, nullptr, where);
    sim.RunEventLoop();
}

std::string Choose(SimulatedHost& sim, const std::vector<std::string>& titles)
{
    sim.Host().Log().Add("user", "choose " + Joined(titles));
    ClickInMenuBar(sim);
    // Fetched after the click, so the walk starts from whatever root menu stands once the click's
    // handlers have run. The reference is released at the end, which is why errors inside the loop
    // break instead of returning.
    MenuRef root = AcquireRootMenu();
    MenuRef menu = root;
    const UInt32 context = kMenuContextMenuBar | kMenuContextPullDown | kMenuContextMenuBarTracking;
    std::string error;
    MenuItemIndex item = 0;
    // For {"File", "Open"}, level 0 finds File in the bar and opens its submenu, then level 1
    // finds Open there and stops. Each submenu is opened before it is searched, so items added
    // while it opens can be found.
    for (size_t level = 0; level < titles.size() && error.empty(); ++level) {
        item = FindItem(menu, titles[level]);
        if (!item) {
            error = "no item " + titles[level] + (level == 0 ? " in the bar shown" : " in " + titles[level - 1]) +
                    " (" + Contents(menu, level == 0) + ")";
            break;
        }
        // The last title is the item to choose, so it is not opened; `menu` and `item` keep
        // pointing at it for the step after the loop.
        if (level + 1 == titles.size())
            break;
        MenuRef sub = nullptr;
        if (GetMenuItemHierarchicalMenu(menu, item, &sub) != noErr || !sub) {
            error = titles[level] + " opens no menu";
            break;
        }
        menu = sub;
        if (mac::testing::OpenMenu(menu, level == 0 ? context : context | kMenuContextSubmenu, level == 0) ==
            userCanceledErr)
            error = titles[level] + " did not open";
    }
    if (error.empty()) {
        // A disabled item is only noted in the log. The returned error stays empty, so the command
        // still counts as done.
        if (!IsMenuItemEnabled(menu, item))
            sim.Host().Log().Add("user", Joined(titles) + " is disabled");
        else
            mac::testing::ChooseMenuItem(menu, item, context);
    }
    ReleaseMenu(root);
    sim.RunEventLoop();
    return error;
}

// F1 to F12 by their virtual key codes; any other key is the character it types.
bool KeyOf(const std::string& name, char& character, UInt32& keyCode)
{
    static const UInt32 functionKeys[12] = {0x7A, 0x78, 0x63, 0x76, 0x60, 0x61, 0x62, 0x64, 0x65, 0x6D, 0x67, 0x6F};
    // A lone "F" is too short for this branch and is typed as a character. "F13" has the right
    // form but is refused by the range test below.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' &&
        name.find_first_not_of("0123456789", 1) == std::string::npos) {
        int n = std::atoi(name.c_str() + 1);
        if (n < 1 || n > 12)
            return false;
        // All function keys share this character; the key code alone tells them apart.
        character = 0x10;
        keyCode = functionKeys[n - 1];
        return true;
    }
    // The length is in bytes, so a character that takes several bytes in UTF-8 is refused.
    if (name.size() != 1)
        return false;
    character = name[0];
    keyCode = 0;
    return true;
}

std::string PressKey(SimulatedHost& sim, const std::vector<std::string>& w)
{
    char character = 0;
    UInt32 keyCode = 0, modifiers = 0;
    if (!KeyOf(w[1], character, keyCode))
        return "unknown key " + w[1];
    // Modifiers may come in any order, and repeating one changes nothing. An unknown one returns
    // before anything is logged or posted.
    for (size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "cmd")
            modifiers |= cmdKey;
        else if (w[i] == "option")
            modifiers |= optionKey;
        else if (w[i] == "shift")
            modifiers |= shiftKey;
        else if (w[i] == "control")
            modifiers |= controlKey;
        else
            return "unknown modifier " + w[i];
    }
    sim.Host().Log().Add("user", "key " + Joined(w, 1, " "));
    mac::testing::PostRawKey(character, keyCode, modifiers);
    sim.RunEventLoop();
    return "";
}

// The host's own context menu for a click in a window's content: the plug-in may cancel it.
void ShowHostContextMenu(SimulatedHost& sim)
{
    MenuRef menu = nullptr;
    if (CreateNewMenu(0, 0, &menu) != noErr)
        return;
    const struct {
        const char* text;
        MenuCommand command;
    } items[] = {{"Cut", 'cut '}, {"Copy", 'copy'}, {"Paste", 'past'}};
    for (const auto& item : items) {
        CFStringRef text = CFStringCreateWithCString(nullptr, item.text, kCFStringEncodingUTF8);
        AppendMenuItemTextWithCFString(menu, text, 0, item.command, nullptr);
        CFRelease(text);
    }
    // Nothing is chosen from this menu; the only outcome recorded is whether its opening was
    // cancelled.
    OSStatus opened = mac::testing::OpenMenu(menu, kMenuContextPopUp | kMenuContextPopUpTracking);
    sim.Host().Log().Add("host", opened == userCanceledErr ? "its context menu was cancelled"
                                                           : "showed its context menu");
    ReleaseMenu(menu);
}

std::string Click(SimulatedHost& sim, const std::vector<std::string>& w)
{
    HostWindow* window = sim.Objects().FindWindow(w[1]);
    if (!window)
        return "no window " + w[1];
    Point local{};
    // The vertical coordinate comes first in the command, as it does in Point.
    if (!ParseShort(w[2], local.v) || !ParseShort(w[3], local.h))
        return "bad point " + w[2] + " " + w[3];
    bool right = w.size() == 5 && w[4] == "right", control = w.size() == 5 && w[4] == "control";
    if (w.size() == 5 && !right && !control)
        return "unknown click " + w[4];
    Rect content{}, title{};
    GetWindowBounds(window->window, kWindowContentRgn, &content);
    GetWindowBounds(window->window, kWindowTitleBarRgn, &title);
    // With content at top 100, left 50 and a title bar 22 high, a click at 20,30 becomes global
    // 120,80 and window-relative 42,30.
    Point global{short(content.top + local.v), short(content.left + local.h)};
    // The window-relative location counts from the top of the window's structure.
    Point relative{short(local.v + (title.bottom - title.top)), local.h};
    EventMouseButton button = right ? kEventMouseButtonSecondary : kEventMouseButtonPrimary;
    UInt32 modifiers = control ? UInt32(controlKey) : 0u;
    sim.Host().Log().Add("user", std::string(right ? "right-click" : control ? "control-click" : "click") + " \"" +
                                     w[1] + "\" at " + w[2] + "," + w[3]);
    if (HostAppKit* appKit = sim.AppKit())  // from version 52 the window is AppKit's
        appKit->MouseDown(*window, global, button, modifiers, relative);
    mac::testing::PostMouseEvent(kEventMouseDown, global, button, modifiers, window->window, relative);
    sim.RunEventLoop();
    WindowRef hit = nullptr;
    // The press has been handled by now and may have changed what lies under the point, so it is
    // tested again before the host's menu appears.
    if ((right || control) && FindWindow(global, &hit) == inContent && hit == window->window)
        ShowHostContextMenu(sim);
    // The release comes after the context menu, so handlers see press, menu and release in that
    // order.
    mac::testing::PostMouseEvent(kEventMouseUp, global, button, modifiers, window->window, relative);
    sim.RunEventLoop();
    return "";
}

}  // namespace

// Needs at least one word. A known command with the wrong number of words also returns false,
// while a command that was recognised but failed returns true with `error` set. Some branches
// leave `error` untouched on success, so it should be empty on entry.
bool RunUserCommand(SimulatedHost& sim, const std::vector<std::string>& w, std::string& error)
{
    const std::string& c = w[0];
    size_t n = w.size();
    if (c == "choose" && n >= 2) {
        error = Choose(sim, std::vector<std::string>(w.begin() + 1, w.end()));
    } else if (c == "pick" && n >= 2) {
        // This only queues the choice, so it has to precede the action that brings up the menu.
        mac::testing::QueueMenuChoiceByTitles(std::vector<std::string>(w.begin() + 1, w.end()));
        sim.Host().Log().Add("user", "will pick " + Joined(w, 1));
    } else if (c == "key" && n >= 2) {
        error = PressKey(sim, w);
    } else if (c == "click" && (n == 4 || n == 5)) {
        error = Click(sim, w);
    } else if (c == "goto" && n == 3) {
        HostWindow* window = sim.Objects().FindWindow(w[1]);
        Layout* layout = window ? window->database->FindLayout(w[2]) : nullptr;
        if (!window)
            error = "no window " + w[1];
        else if (!layout)
            error = "no layout " + w[2];
        else
            sim.Objects().SetLayout(*window, layout);
    } else if (c == "hostbar" && n == 2 && w[1] == "rebuild") {
        if (!sim.RebuildHostBar())
            error = "the host cannot build its bar";
    } else if (c == "hostbar" && n == 3 && w[1] == "insert") {
        if (!sim.InsertHostMenu(w[2]))
            error = "the host has no menu " + w[2];
    } else if (c == "bar" && n == 1) {
        sim.LogRootMenu();
    } else if ((c == "appmenu" && n <= 2) || (c == "scroll" && n == 4)) {
        error = RunAppKitCommand(sim, w);
    } else {
        return false;
    }
    return true;
}

}  // namespace host
