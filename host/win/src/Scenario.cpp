#include "winhost/Scenario.h"

#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>

namespace winhost {

namespace {

// Splits a line into words and quoted texts; false on an unterminated quote.
bool Split(const std::string& line, std::vector<std::string>& out)
{
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        if (line[i] == '#')
            break;
        std::string word;
        if (line[i] != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                word += line[i++];
            out.push_back(word);
            continue;
        }
        for (++i;; ++i) {
            if (i >= line.size())
                return false;
            if (line[i] == '"')
                break;
            if (line[i] == '\\' && i + 1 < line.size()) {
                const char next = line[++i];
                word += next == 'n' ? '\n' : next;
            } else {
                word += line[i];
            }
        }
        ++i;
        out.push_back(word);
    }
    return true;
}

std::string MenuText(HMENU menu, int position)
{
    char text[256] = {};
    GetMenuStringA(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    std::string shown;
    for (const char* c = text; *c && *c != '\t'; ++c)
        if (*c != '&')
            shown += *c;
    return shown;
}

// The id of the item of the frame's bar at the end of the titles: a menu of the bar, the
// submenus down to the item, and the item ('&' and shortcuts ignored). Each menu on the way is
// readied as it is when it opens.
UINT FindItem(HWND frame, const std::vector<std::string>& titles)
{
    HMENU menu = GetMenu(frame);
    for (size_t level = 0; level < titles.size(); ++level) {
        const bool last = level + 1 == titles.size();
        HMENU next = nullptr;
        for (int i = 0; i < GetMenuItemCount(menu) && !next; ++i) {
            if (MenuText(menu, i) != titles[level])
                continue;
            HMENU sub = GetSubMenu(menu, i);
            if (last && !sub)
                return GetMenuItemID(menu, i);
            if (!last && sub) {
                SendMessageA(frame, WM_INITMENUPOPUP, WPARAM(sub), i);
                next = sub;
            }
        }
        if (!next)
            break;
        menu = next;
    }
    std::string path;
    for (const std::string& title : titles)
        path += (path.empty() ? "" : " > ") + title;
    throw std::runtime_error("no item " + path);
}

// A key by its name: a letter or digit, F1 to F12, or one of the named keys.
WORD VirtualKeyOf(const std::string& name)
{
    static const std::map<std::string, WORD> named = {
        {"Space", VK_SPACE}, {"Return", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Delete", VK_DELETE},
        {"Up", VK_UP},       {"Down", VK_DOWN},     {"Left", VK_LEFT},     {"Right", VK_RIGHT},
        {"Ctrl", VK_CONTROL}, {"Shift", VK_SHIFT},  {"Alt", VK_MENU}};
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return WORD(std::toupper(static_cast<unsigned char>(name[0])));
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        const int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12)
            return WORD(VK_F1 + n - 1);
    }
    auto at = named.find(name);
    if (at == named.end())
        throw std::runtime_error("unknown key " + name);
    return at->second;
}

// "Ctrl+Shift+R": each key goes down in order and comes up in reverse.
std::vector<INPUT> KeyInputs(const std::string& keys)
{
    std::vector<WORD> pressed;
    for (size_t start = 0;;) {
        const size_t plus = keys.find('+', start + 1);
        pressed.push_back(VirtualKeyOf(keys.substr(start, plus - start)));
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    std::vector<INPUT> inputs;
    auto add = [&](WORD key, DWORD flags) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    for (WORD key : pressed)
        add(key, 0);
    for (auto key = pressed.rbegin(); key != pressed.rend(); ++key)
        add(*key, KEYEVENTF_KEYUP);
    return inputs;
}

// A whole decimal number within its bounds; anything else is refused with what it stands for
// (and, when given, what the number counts).
long NumberOf(const std::string& word, const std::string& what, long low, long high, const std::string& counts = "")
{
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(word.c_str(), &end, 10);
    const bool whole = !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-') &&
                       *end == '\0' && errno == 0;
    if (!whole || n < low || n > high)
        throw std::runtime_error(what + " is a number from " + std::to_string(low) + " to " + std::to_string(high) +
                                 (counts.empty() ? "" : " (" + counts + ")") + ", not " + word);
    return n;
}

uint8_t ModeOf(const std::string& name)
{
    static const std::map<std::string, uint8_t> modes = {{"browse", 0}, {"find", 1}, {"layout", 2}, {"preview", 3}};
    auto at = modes.find(name);
    if (at == modes.end())
        throw std::runtime_error("unknown mode " + name);
    return at->second;
}

int ShowOf(const std::string& name)
{
    if (name.empty() || name == "normal")
        return SW_SHOWNORMAL;
    if (name == "maximized")
        return SW_SHOWMAXIMIZED;
    if (name == "minimized")
        return SW_SHOWMINIMIZED;
    throw std::runtime_error("unknown window state " + name);
}

// The frame's bar as a user sees it, one log line a menu or item ("&" dropped, a shortcut after
// two spaces, "-" a separator, "(grayed)" a disabled item); a submenu's items indent further.
void LogMenu(Host& host, HMENU menu, int depth)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[300] = {};
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING | MIIM_STATE;
        info.dwTypeData = text;
        info.cch = sizeof text - 1;
        GetMenuItemInfoA(menu, UINT(i), TRUE, &info);
        std::string shown;
        if (info.fType & MFT_SEPARATOR)
            shown = "-";
        for (const char* c = text; *c && !(info.fType & MFT_SEPARATOR); ++c)
            if (*c == '\t')
                shown += "  ";
            else if (*c != '&')
                shown += *c;
        if ((info.fState & MFS_GRAYED) && !(info.fType & MFT_SEPARATOR))
            shown += " (grayed)";
        host.AddToLog("bar: " + std::string(size_t(depth) * 2, ' ') + shown);
        if (info.hSubMenu)
            LogMenu(host, info.hSubMenu, depth + 1);
    }
}

// Where a menu title of the frame's bar or an item of one of its menus shows on the screen.
POINT CenterOf(HWND window, HMENU menu, int position)
{
    RECT rect = {};
    if (!GetMenuItemRect(window, menu, UINT(position), &rect))
        throw std::runtime_error("menu item " + std::to_string(position) + " is not on the screen");
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// A left click at a screen point, as the mouse sends it. Each event carries the point, so a
// pointer moved meanwhile cannot take the button elsewhere.
void ClickAt(POINT at)
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    const DWORD buttons[3] = {0, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 3; ++i) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dx = LONG((at.x * 65535 + (width - 1) / 2) / (width - 1));
        inputs[i].mi.dy = LONG((at.y * 65535 + (height - 1) / 2) / (height - 1));
        inputs[i].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | buttons[i];
    }
    SendInput(3, inputs, sizeof(INPUT));
}

int PositionOfMenu(HMENU bar, const std::string& title)
{
    for (int i = 0; i < GetMenuItemCount(bar); ++i)
        if (GetSubMenu(bar, i) && MenuText(bar, i) == title)
            return i;
    throw std::runtime_error("no menu " + title);
}

// The item the menu click is after, while the menu opened by the click on its title is tracked.
struct PendingClick {
    HMENU menu = nullptr;
    std::string item;
    DWORD start = 0;
    bool opened = false;
    bool clicked = false;
    bool abandoned = false;  // the menu was still open at the deadline and was closed
};
PendingClick gPending;
constexpr DWORD kMenuDeadline = 2000;

// Runs inside the menu's own message loop: once the menu shows, clicks its item; a menu without
// the item, or still open at the deadline, is closed unchosen so the scenario never hangs in it.
void CALLBACK ClickPendingItem(HWND, UINT, UINT_PTR, DWORD)
{
    HWND popup = FindWindowA("#32768", nullptr);
    if (!popup || !IsWindowVisible(popup))
        return;
    gPending.opened = true;
    if (gPending.clicked) {
        if (GetTickCount() - gPending.start > kMenuDeadline) {
            gPending.abandoned = true;
            EndMenu();
        }
        return;
    }
    gPending.clicked = true;
    for (int k = 0; k < GetMenuItemCount(gPending.menu); ++k) {
        RECT rect = {};
        if (!GetSubMenu(gPending.menu, k) && MenuText(gPending.menu, k) == gPending.item &&
            GetMenuItemRect(nullptr, gPending.menu, UINT(k), &rect)) {
            ClickAt(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
            return;
        }
    }
    gPending.clicked = false;
    EndMenu();
}

class Runner {
public:
    explicit Runner(Host& host) : host_(host) {}

    void Run(const std::vector<std::string>& a)
    {
        const std::string& what = a[0];
        auto need = [&](size_t n) {
            if (a.size() < n + 1)
                throw std::runtime_error(what + " needs " + std::to_string(n) + " arguments");
        };
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
        if (what == "init") {
            AddLog("init answered " + std::to_string(host_.Init()));
        } else if (what == "idle") {
            for (long n = a.size() > 1 ? NumberOf(a[1], "the count of idle calls", 0, 100000) : 1; n > 0; --n)
                host_.Idle();
        } else if (what == "shutdown") {
            host_.Shutdown();
        } else if (what == "oldcall") {
            need(1);
            const long index =
                NumberOf(a[1], "oldcall's function", 0, 32767, "its place in the plug-in's list of functions, from 0");
            AddLog("answer " + host_.Call(int16_t(index), arg(2)));
        } else if (what == "open") {
            need(1);
            DatabaseSpec spec;
            spec.name = a[1];
            spec.location = a.size() > 2 ? a[2] : "C:\\Data\\" + a[1];
            databases_[a[1]] = host_.OpenDatabase(spec);
        } else if (what == "layout") {
            need(2);
            host_.AddLayout(Database(a[1]), LayoutSpec{a[2], arg(3) != "hidden"});
            ++layouts_[a[1]];
        } else if (what == "script") {
            need(2);
            host_.AddScript(Database(a[1]), a[2]);
        } else if (what == "window") {
            need(2);
            WindowSpec spec;
            spec.title = a[2];
            void* database = Database(a[1]);
            if (a.size() > 3)
                spec.layout = size_t(NumberOf(a[3], "the window's layout", 0, layouts_[a[1]],
                                              "its place among the layouts of " + a[1] + ", 0 for none"));
            spec.show = ShowOf(arg(4));
            windows_[a[2]] = host_.OpenWindow(database, spec);
        } else if (what == "mode") {
            need(2);
            host_.SetMode(Database(a[1]), ModeOf(a[2]));
        } else if (what == "list") {
            need(1);
            const long command = NumberOf(a[1], "the list's command", 0, 0x7FFFFFFF);
            host_.options().lists[int32_t(command)] = std::vector<std::string>(a.begin() + 2, a.end());
        } else if (what == "choose") {
            need(2);
            const std::vector<std::string> titles(a.begin() + 1, a.end());
            SendMessageA(host_.Frame(), WM_COMMAND, FindItem(host_.Frame(), titles), 0);
        } else if (what == "key") {
            need(1);
            std::vector<INPUT> inputs = KeyInputs(a[1]);
            SetForegroundWindow(host_.Frame());
            SetFocus(reinterpret_cast<HWND>(SendMessageA(host_.MDIClient(), WM_MDIGETACTIVE, 0, 0)));
            Pause(50);
            SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
            Pause(200);
        } else if (what == "rightclick") {
            need(3);
            auto window = windows_.find(a[1]);
            if (window == windows_.end())
                throw std::runtime_error("no window " + a[1]);
            for (size_t i = 4; i < a.size(); ++i)
                PostMessageA(host_.Frame(), WM_KEYDOWN, VirtualKeyOf(a[i]), 0);
            const long x = NumberOf(a[2], "the click's x", -32768, 32767), y = NumberOf(a[3], "the click's y", -32768, 32767);
            const LPARAM at = MAKELPARAM(x, y);
            SendMessageA(host_.DocumentWindow(window->second), WM_RBUTTONDOWN, MK_RBUTTON, at);
            Pause(100);
        } else if (what == "log") {
            AddLog(arg(1));
        } else if (what == "pause") {
            need(1);
            Pause(DWORD(NumberOf(a[1], "the pause in milliseconds", 0, 600000)));
        } else if (what == "bar") {
            LogMenu(host_, GetMenu(host_.Frame()), 0);
        } else if (what == "click") {
            need(2);
            Click(a[1], a[2]);
        } else {
            throw std::runtime_error("unknown command " + what);
        }
    }

private:
    // Chooses an item as a user does: a click on the menu's title in the frame's bar opens it, and
    // a click on the item once it shows.
    void Click(const std::string& menuTitle, const std::string& itemTitle)
    {
        HWND frame = host_.Frame();
        HMENU bar = GetMenu(frame);
        const int position = PositionOfMenu(bar, menuTitle);
        // Other programs' windows share the screen: the frame stays on top while it is clicked,
        // and a click that would land elsewhere is not made.
        SetForegroundWindow(frame);
        SetWindowPos(frame, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        Pause(50);
        const POINT title = CenterOf(frame, bar, position);
        if (GetAncestor(WindowFromPoint(title), GA_ROOT) != frame) {
            SetWindowPos(frame, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            throw std::runtime_error("another window covers the menu " + menuTitle);
        }
        gPending = PendingClick{GetSubMenu(bar, position), itemTitle, GetTickCount()};
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, ClickPendingItem);
        ClickAt(title);
        Pause(1000);  // the menu opens, its item is clicked and the choice runs
        KillTimer(nullptr, timer);
        SetWindowPos(frame, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        if (!gPending.opened)
            throw std::runtime_error("menu " + menuTitle + " did not open");
        if (!gPending.clicked)
            throw std::runtime_error("no item " + menuTitle + " > " + itemTitle);
        if (gPending.abandoned)
            throw std::runtime_error("the click on " + menuTitle + " > " + itemTitle + " chose nothing");
    }

    void* Database(const std::string& name)
    {
        auto at = databases_.find(name);
        if (at == databases_.end())
            throw std::runtime_error("no database " + name);
        return at->second;
    }
    void AddLog(const std::string& line) { host_.AddToLog(line); }
    // Lets the host's windows answer messages for a while, as a host waiting for its user does;
    // a quit message posted to the host ends the wait early.
    static void Pause(DWORD milliseconds)
    {
        const DWORD start = GetTickCount();
        for (DWORD passed = 0; passed < milliseconds; passed = GetTickCount() - start) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - passed, QS_ALLINPUT);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT)
                    return;
                DispatchMessageA(&message);
            }
        }
    }

    Host& host_;
    std::map<std::string, void*> databases_;
    std::map<std::string, void*> windows_;  // by title
    std::map<std::string, long> layouts_;   // how many layouts each database has
};

}  // namespace

ScenarioResult RunScenario(Host& host, std::istream& in)
{
    ScenarioResult result;
    Runner runner(host);
    std::string line;
    while (std::getline(in, line)) {
        ++result.line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> words;
        try {
            if (!Split(line, words))
                throw std::runtime_error("unterminated quote");
            if (!words.empty())
                runner.Run(words);
        } catch (const std::exception& e) {
            result.ok = false;
            result.error = e.what();
            return result;
        }
    }
    return result;
}

}  // namespace winhost
