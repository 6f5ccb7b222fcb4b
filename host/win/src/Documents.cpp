/*
 * Keeps the databases, windows and MDI frame of the Win32 test host and answers the plug-in's
 * calls about them. The functions put into the host table and the window class are plain functions
 * without an object, so they share one global state, gState. StartDocuments must come first: it
 * builds the runner code that FillDocumentEntries puts into the table and the frame that
 * OpenWindow and InstallHostBar need. A database is known by the address of its object, and a
 * layout or script by a 16-byte key made from its place. Starting a script only marks it as
 * running; Pump carries it on, step by step, to its end.
 */
#include "Documents.h"
#include "HostMenuBar.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace winhost {

namespace {

// The host's database object: the plug-in reads its mode (684), status-area bit (685, bit 7) and
// counted name (276) by offset.
constexpr size_t kDatabaseObjectSize = 704;
// The counted name takes its length byte at 276 and at most 255 characters after it, up to 531, so
// it cannot reach the mode byte at 684.
constexpr size_t kModeOffset = 684, kStatusOffset = 685, kNameOffset = 276;

// A counted text in a fixed 16 bytes: the length, up to 15 characters, zeros behind them.
struct Key {
    uint8_t bytes[16] = {};
};

// Place 12 of the layouts gives 3, 'L', '1', '2'. Places count from 1, and the kind letter keeps
// layout 1 and script 1 apart.
Key MakeKey(char kind, size_t index)
{
    Key key;
    const std::string text = kind + std::to_string(index);
    key.bytes[0] = uint8_t(text.size());
    std::memcpy(key.bytes + 1, text.data(), text.size());
    return key;
}

// The lengths are compared first and then only that many characters, so whatever a caller left
// behind the text does not matter.
bool SameKey(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// The object is what the plug-in holds and reads by offset; the spec is the host's own record. The
// pointer does not own its memory: dropping a Document makes the address unknown to Find but does
// not release it.
struct Document {
    uint8_t* object;
    DatabaseSpec spec;
};

// A window object as the window class of FMML10.dll hands it about.
struct WindowObject {
    HWND hwnd;
    void* database;  // the reference value: null for windows that are no documents
    char title[64];
    int visible;
    // 1-based place among the database's layouts, 0 for none. It stays 0 in a palette, because
    // LowAlloc zeroes the object.
    size_t layout;
};

// The current-script record behind entry 175: {int32 database; 4 bytes; 16-byte key}.
struct CurrentScript {
    // A 4-byte word, not a pointer, which fixes the record's shape at 24 bytes with the key at
    // offset 8.
    uint32_t database;
    uint32_t unused;
    uint8_t key[16];
};

// StopDocuments assigns a new State to clear everything at once, so a member's default here is
// also its value between two hosts.
struct State {
    // Points to the caller's options and does not own them; null while no host is started, which
    // FrameProc checks.
    Options* options = nullptr;
    std::vector<std::unique_ptr<Document>> documents;
    std::vector<WindowObject*> windows;  // front first
    HWND frame = nullptr;
    HWND client = nullptr;
    // The MDI client's procedure from before ClientProc replaced it. ClientProc forwards to it, so
    // it must stay valid as long as the client window lives.
    WNDPROC clientProc = nullptr;
    HMENU bar = nullptr;  // the host's own bar
    // One byte in low memory, 1 while a script runs. Its address is written into the runner code.
    uint8_t* busy = nullptr;
    CurrentScript* current = nullptr;
    uint8_t* runnerCode = nullptr;
    uint8_t runnerState = 0;
    std::function<void()> step;
    int pumpsPerRun = 1;
    // Steps left in the run: Run sets it from pumpsPerRun, Pump counts it down, and StillRunning
    // is true while it is above 0.
    int pumpsLeft = 0;
};
State gState;

// Null for a database that was closed or never opened. Used where that is an ordinary answer; Need
// is for callers that cannot go on without the database.
Document* Find(void* database)
{
    for (auto& d : gState.documents) {
        if (d->object == database)
            return d.get();
    }
    return nullptr;
}

Document& Need(void* database)
{
    if (Document* d = Find(database))
        return *d;
    throw std::runtime_error("no such database");
}

// Cuts the text at max without notice and writes no terminator. The buffer needs room for the
// length byte as well as the text, and max must not exceed 255 for the length to fit: "Orders"
// gives 6 and then six characters.
void PutCounted(uint8_t* at, const std::string& text, size_t max)
{
    const size_t length = std::min(text.size(), max);
    at[0] = uint8_t(length);
    std::memcpy(at + 1, text.data(), length);
}

// Keys are not stored anywhere, so each candidate is made again and compared. The answer is
// 1-based and 0 means not found; callers must test for 0 before they subtract 1 to index a vector.
// With two layouts the key "L3" gives 0.
size_t IndexOfKey(const uint8_t* key, char kind, size_t count)
{
    for (size_t i = 1; i <= count; ++i) {
        if (SameKey(MakeKey(kind, i).bytes, key))
            return i;
    }
    return 0;
}

// --- window class members of FMML10.dll ----------------------------------------------------

void* FrontWindow() { return gState.windows.empty() ? nullptr : gState.windows.front(); }

// The list runs front to back, so the next window is the one behind. The last window and one not
// in the list both give null, which ends a caller's walk.
void* NextWindow(void* window)
{
    auto it = std::find(gState.windows.begin(), gState.windows.end(), window);
    return it == gState.windows.end() || it + 1 == gState.windows.end() ? nullptr : *(it + 1);
}

// The plug-in gets the database's address as a 32-bit number, which loses nothing because the
// object was taken from low memory.
int32_t RefCon(void* window) { return int32_t(Word(static_cast<WindowObject*>(window)->database)); }
HWND WindowHandle(void* window) { return static_cast<WindowObject*>(window)->hwnd; }
void Title(void* window, uint8_t* buffer) { PutCounted(buffer, static_cast<WindowObject*>(window)->title, 63); }
int Visible(void* window) { return static_cast<WindowObject*>(window)->visible; }

// --- table entries -------------------------------------------------------------------------

uint8_t SessionName(uint8_t* record, uint8_t*)
{
    PutCounted(record, gState.options->sessionName, 255);
    return 1;
}

int16_t LayoutCount(void* database) { return int16_t(Need(database).spec.layouts.size()); }

// The layout shown is that of the database's frontmost window that has one. The key is cleared
// beforehand, so a database without such a window leaves zeros.
void WindowLayout(void* database, uint8_t* key)
{
    std::memset(key, 0, 16);
    for (WindowObject* w : gState.windows) {
        if (w->database == database && w->layout) {
            std::memcpy(key, MakeKey('L', w->layout).bytes, 16);
            return;
        }
    }
}

// The place is 1-based and comes by pointer. It is checked to be at least 1 before the cast to
// size_t, which would turn a negative number into a huge one; outside the range the key stays
// cleared.
void LayoutKeyAt(uint8_t* key, void* database, const int16_t* index, uint8_t*)
{
    std::memset(key, 0, 16);
    if (*index >= 1 && size_t(*index) <= Need(database).spec.layouts.size())
        std::memcpy(key, MakeKey('L', size_t(*index)).bytes, 16);
}

// A key that matches no layout gives an empty counted name, not a failure.
void LayoutName(uint8_t* record, void* database, const uint8_t* key, int32_t, uint8_t*)
{
    const auto& layouts = Need(database).spec.layouts;
    const size_t index = IndexOfKey(key, 'L', layouts.size());
    PutCounted(record, index ? layouts[index - 1].name : std::string(), 63);
}

// Visibility takes two calls: this one gives a value and LayoutVisibleAnswer turns it into yes or
// no by comparing it with the same 0x51. The two must change together.
int32_t LayoutVisibleValue(void* database, const uint8_t* key)
{
    const auto& layouts = Need(database).spec.layouts;
    const size_t index = IndexOfKey(key, 'L', layouts.size());
    return index && layouts[index - 1].visible ? 0x51 : 0;
}

uint8_t LayoutVisibleAnswer(void*, int32_t value) { return value == 0x51; }

uint8_t RunnerState() { return gState.runnerState; }

void SetRunnerState(uint8_t state)
{
    gState.runnerState = state;
    AddLog("runner state " + std::to_string(state));
}

// The record is both question and answer: the name is read from byte 37 for *length characters,
// and the key goes over its first 16 bytes. The comparison ignores case and the first match wins,
// so of two scripts with one name the earlier is found. The record is left as it was when there is
// none.
uint8_t FindScript(uint8_t* record, void* database, const int16_t* length, uint8_t*)
{
    const std::string name(reinterpret_cast<const char*>(record + 37), size_t(*length));
    const auto& scripts = Need(database).spec.scripts;
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (lstrcmpiA(scripts[i].c_str(), name.c_str()) == 0) {
            std::memcpy(record, MakeKey('S', i + 1).bytes, 16);
            return 1;
        }
    }
    return 0;
}

struct ScriptWalk {
    void* database;
    size_t next;
};

// Nothing is logged and the walker is not set when the database is unknown. A walk that starts
// logs a line and so does its end, so the log shows whether the two are paired.
uint8_t BeginScriptWalk(void* database, void** walker)
{
    if (!Find(database))
        return 0;
    auto* walk = static_cast<ScriptWalk*>(LowAlloc(sizeof(ScriptWalk)));
    walk->database = database;
    walk->next = 1;
    *walker = walk;
    AddLog("script walk begun");
    return 1;
}

// Looks the scripts up afresh on each call, so one added during the walk is still reached. With
// two scripts the calls give S1 and S2; then next is 3, past the count, and the answer is 0 with
// the key untouched.
uint8_t NextScript(void* walker, int32_t, uint8_t* key)
{
    auto* walk = static_cast<ScriptWalk*>(walker);
    const auto& scripts = Need(walk->database).spec.scripts;
    if (walk->next > scripts.size())
        return 0;
    std::memcpy(key, MakeKey('S', walk->next++).bytes, 16);
    return 1;
}

void EndScriptWalk(void*) { AddLog("script walk ended"); }

void ScriptName(uint8_t* record, void* database, const uint8_t* key, uint8_t*)
{
    const auto& scripts = Need(database).spec.scripts;
    const size_t index = IndexOfKey(key, 'S', scripts.size());
    PutCounted(record, index ? scripts[index - 1] : std::string(), 255);
}

// Fills a record of fixed offsets: flags at 4, the counted name at 12, the location from 268 as
// zero-terminated text, and the remote host's counted name behind it. A full-length location and
// host reach byte 559, so the caller's record needs 560 bytes.
uint64_t FileInfo(void* database, uint8_t* record)
{
    Document* d = Find(database);
    if (!d)
        return 0;
    uint32_t flags = d->spec.namedByHost ? 0x40000 : 0;
    std::memcpy(record + 4, &flags, sizeof flags);
    PutCounted(record + 12, d->spec.name, 255);
    std::strncpy(reinterpret_cast<char*>(record + 268), d->spec.location.c_str(), 259);
    // The place depends on the location: for the nine characters of C:\Data\A it is 268 + 9 + 1 =
    // 278. This must follow the strncpy, whose zero padding up to 259 bytes would wipe it out.
    PutCounted(record + 268 + std::min<size_t>(d->spec.location.size(), 259) + 1, d->spec.remoteHost, 31);
    return 0x100000001ULL;  // only the low byte tells success
}

// --- the script runner ---------------------------------------------------------------------

std::string ScriptNameOf(void* database, const uint8_t* key)
{
    Document* d = Find(database);
    if (!d)
        return "?";
    const size_t index = IndexOfKey(key, 'S', d->spec.scripts.size());
    return d->spec.name + "/" + (index ? d->spec.scripts[index - 1] : "?");
}

// Returns at once without doing any step. It logs the call, raises the busy byte, records which
// script is current and arms the step count; the plug-in then drives the run through StillRunning
// and Pump.
int16_t Run(void* database, const uint8_t* key, uint32_t control, int32_t, int32_t, int32_t)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", unsigned(control));
    AddLog("run " + ScriptNameOf(database, key) + " control " + code);
    *gState.busy = 1;
    gState.current->database = Word(database);
    std::memcpy(gState.current->key, key, 16);
    gState.pumpsLeft = gState.pumpsPerRun;
    return 0;
}

uint8_t StillRunning() { return gState.pumpsLeft > 0; }

void Pump(void*)
{
    // The callback comes before the count, so even during the last step it sees the busy byte and
    // the current-script record still set. With two pumps the count goes 2, 1, 0, and the second
    // call clears both.
    if (gState.step)
        gState.step();
    if (--gState.pumpsLeft <= 0) {
        *gState.busy = 0;
        std::memset(gState.current, 0, sizeof *gState.current);
    }
}

void IdlePump(int32_t) {}

// 0xE8 is the opcode of a near call. An address holding that byte, such as 0x0012E810, would look
// like an extra call to a reader searching the runner code for the opcode.
bool HasCallByte(uintptr_t address)
{
    for (int i = 0; i < 4; ++i) {
        if (((address >> (8 * i)) & 0xFF) == 0xE8)
            return true;
    }
    return false;
}

// The code behind entry 175: "mov al,[busy]", five calls (the runner's functions after the first),
// and the current-script record's address at bytes 71 and 76.
void BuildRunnerCode(bool intoCode)
{
    // Nothing gives a rejected block back, so the next attempt gets a different address.
    do
        gState.busy = static_cast<uint8_t*>(LowAlloc(16));
    while (HasCallByte(Word(gState.busy)));
    gState.current = static_cast<CurrentScript*>(LowAlloc(sizeof(CurrentScript)));
    uint8_t* code = gState.runnerCode = static_cast<uint8_t*>(LowAlloc(128));
    // One-byte no-ops fill the gaps. The flag's load takes bytes 0 to 4, the five calls 5 to 29,
    // the record's address 71 to 74 and again 76 to 79, and the return is at 80.
    std::memset(code, 0x90, 128);
    code[0] = 0xA0;
    const uint32_t busy = Word(gState.busy);
    std::memcpy(code + 1, &busy, 4);
    const void* targets[] = {reinterpret_cast<const void*>(&IdlePump), reinterpret_cast<const void*>(&Run),
                             reinterpret_cast<const void*>(&StillRunning), reinterpret_cast<const void*>(&Pump),
                             reinterpret_cast<const void*>(&IdlePump)};
    for (size_t i = 0; i < 5; ++i) {
        uint8_t* at = code + 5 + 5 * i;
        const uint8_t* target = intoCode ? static_cast<const uint8_t*>(targets[i]) : gState.current->key;
        // A near call counts from the instruction after it, hence at + 5: the first call sits at
        // 5, so a target at offset 40 would be written as 40 - 10 = 30. The distance has to fit in
        // 32 bits, which low code and low data ensure.
        const int32_t displacement = int32_t(intptr_t(target) - intptr_t(at + 5));
        at[0] = 0xE8;
        std::memcpy(at + 1, &displacement, 4);
    }
    const uint32_t current = Word(gState.current);
    std::memcpy(code + 71, &current, 4);
    std::memcpy(code + 76, &current, 4);
    code[80] = 0xC3;
}

// --- the frame -----------------------------------------------------------------------------

std::string FirstTitle(HMENU bar)
{
    char text[128] = {};
    // Passes over items without a submenu or without text. A maximized MDI child puts its system
    // menu first in the bar as a bitmap with no title, and that must not end up in the log as the
    // bar's name.
    for (int i = 0; i < GetMenuItemCount(bar); ++i)
        if (GetSubMenu(bar, i) && GetMenuStringA(bar, UINT(i), text, sizeof text, MF_BYPOSITION) > 0)
            return text;
    return "";
}

// Commands 77 to 79 show and hide the host's bars.
void ToggleBar(int32_t command)
{
    // Stays null for any other command, which then changes nothing. The toolbars are found by
    // their ids; the status bar was made without one and is found by its class.
    HWND bar = nullptr;
    if (command == 77)
        bar = GetDlgItem(gState.frame, 59520);
    else if (command == 78)
        bar = GetDlgItem(gState.frame, 59521);
    else if (command == 79)
        bar = FindWindowExA(gState.frame, nullptr, STATUSCLASSNAMEA, nullptr);
    if (bar)
        ShowWindow(bar, IsWindowVisible(bar) ? SW_HIDE : SW_SHOW);
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    // The high word is 0 for a menu choice, while accelerators and control notifications usually
    // carry something else there. Ids that are no host command fall through to DefFrameProcA,
    // which needs them for the MDI windows.
    if (message == WM_COMMAND && HIWORD(w) == 0) {
        const UINT id = LOWORD(w);
        if (const int32_t command = HostCommandOfItemID(id)) {
            AddLog("command " + std::to_string(command) + " " + HostItemText(gState.bar, id));
            ToggleBar(command);
            return 0;
        }
    }
    // Done each time a menu opens, so changes to the options' lists show the next time. The
    // options are null between two hosts, while the frame lives on.
    if (message == WM_INITMENUPOPUP && gState.options)
        FillHostLists(reinterpret_cast<HMENU>(w), gState.options->lists);
    if (message == WM_HELP)
        AddLog("help");
    return DefFrameProcA(window, gState.client, message, w, l);
}

// The plug-in's private messages: set or restore a frame bar, refresh it.
LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == 0x1400 || message == 0x1401) {
        HMENU bar = reinterpret_cast<HMENU>(w);
        AddLog(std::string(message == 0x1400 ? "WM_MDISETMENU " : "WM_MDISETMENU restore ") + FirstTitle(bar));
        // Goes straight to the saved procedure and not back through the window, so the
        // WM_MDISETMENU branch below does not log the same change again.
        const LRESULT answer = CallWindowProcA(gState.clientProc, window, WM_MDISETMENU, w, 0);
        // Windows does not redraw the bar by itself after WM_MDISETMENU.
        DrawMenuBar(gState.frame);
        return answer;
    }
    if (message == 0x1402)
        return CallWindowProcA(gState.clientProc, window, WM_MDIREFRESHMENU, 0, 0);
    if (message == WM_MDISETMENU) {  // a plug-in that subclassed the client sends it for its messages
        HMENU bar = reinterpret_cast<HMENU>(w);
        AddLog(std::string(bar == gState.bar ? "WM_MDISETMENU restore " : "WM_MDISETMENU ") + FirstTitle(bar));
    }
    return CallWindowProcA(gState.clientProc, window, message, w, l);
}

// Only logs: each message still goes on to the default MDI child procedure. The low four bits of a
// system command are used by Windows itself and are masked off, so 0xF012 is logged as 61456,
// which is 0xF010.
LRESULT CALLBACK DocumentProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    // What reaches the host's own document procedure.
    if (message == WM_KEYDOWN)
        AddLog("document key " + std::to_string(w));
    else if (message == WM_RBUTTONDOWN)
        AddLog("document right click");
    else if (message == WM_SYSCOMMAND)
        AddLog("document system command " + std::to_string(w & 0xFFF0));
    return DefMDIChildProcA(window, message, w, l);
}

// The frame lives for the process (windows are slow to make under Wine); a different class
// replaces it.
std::string gFrameClass;

void DestroyFrame()
{
    if (!gState.frame)
        return;
    // The window goes before its class, because a class cannot be unregistered while a window of
    // it exists. The client is a child of the frame and goes with it, so both handles are cleared.
    DestroyWindow(gState.frame);
    UnregisterClassA(gFrameClass.c_str(), GetModuleHandleA(nullptr));
    gState.frame = gState.client = nullptr;
}

void CreateFrame(const std::string& frameClass)
{
    if (gState.frame && frameClass == gFrameClass) {
        // An earlier host may have left the frame disabled through SetModal.
        EnableWindow(gState.frame, TRUE);
        return;
    }
    // Must come before the new name is stored, as it unregisters the class under the old one.
    DestroyFrame();
    gFrameClass = frameClass;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA frame = {};
    frame.lpfnWndProc = &FrameProc;
    frame.hInstance = instance;
    frame.lpszClassName = frameClass.c_str();
    RegisterClassA(&frame);
    WNDCLASSA document = {};
    document.lpfnWndProc = &DocumentProc;
    document.hInstance = instance;
    document.lpszClassName = "FMPRO5DOC";
    // Static because the document class outlives the frame: when another frame class is asked for,
    // the frame is made again but this class is still registered.
    static const bool registered = RegisterClassA(&document) != 0;
    (void)registered;
    gState.frame = CreateWindowA(frameClass.c_str(), "Test Host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800,
                                 600, nullptr, nullptr, instance, nullptr);
    // The host's bars, where the plug-in looks for them: two toolbars (id 59520 the standard one;
    // the formatting one holding a combo box) and the status bar.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    CreateWindowA(TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, gState.frame,
                  reinterpret_cast<HMENU>(59520), instance, nullptr);
    HWND formatting = CreateWindowA(TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, gState.frame,
                                    reinterpret_cast<HMENU>(59521), instance, nullptr);
    CreateWindowA("COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 120, 100, formatting, nullptr,
                  instance, nullptr);
    CreateWindowA(STATUSCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, gState.frame, nullptr, instance,
                  nullptr);
    CLIENTCREATESTRUCT client = {};
    gState.client = CreateWindowA("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 800, 600,
                                  gState.frame, nullptr, instance, &client);
    // From here on the client's messages reach ClientProc first; the procedure returned is the one
    // it forwards to.
    gState.clientProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(gState.client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClientProc)));
    ShowWindow(gState.frame, SW_SHOW);
}

}  // namespace

// The host's version digit and edition from its name ("Pro 6.0v4": 4, Pro).
void HostIdentityOf(const std::string& name, uint8_t& version, uint8_t& edition)
{
    // Searches from the end because "Developer" has a v of its own. In "Pro 6.0v4" the last v is
    // followed by 4; a name with no v, or with no digits after it, gives version 0.
    const size_t v = name.rfind('v');
    version = v != std::string::npos && v + 1 < name.size() ? uint8_t(std::atoi(name.c_str() + v + 1)) : 0;
    edition = name.rfind("Developer", 0) == 0 ? 0 : name.rfind("Runtime", 0) == 0 ? 2 : 1;
}

void InstallHostBar(const Options& options)
{
    uint8_t version = 0, edition = 1;
    HostIdentityOf(options.appName, version, edition);
    // The bar now on the frame may be one the plug-in set, or one left from an earlier host whose
    // handle gState no longer has, so the frame itself is asked. SetMenu does not destroy the menu
    // it replaces; that is done once the new bar is in place.
    HMENU old = GetMenu(gState.frame);
    gState.bar = BuildHostMenuBar(options.extnVersion, version, edition);
    SetMenu(gState.frame, gState.bar);
    if (old && old != gState.bar)
        DestroyMenu(old);
}

void StartDocuments(Options& options)
{
    // Kept by address, so the options must live until StopDocuments, and later changes to them are
    // seen.
    gState.options = &options;
    BuildRunnerCode(options.runnerCallsIntoCode);
    CreateFrame(options.frameClass);
    InstallHostBar(options);
    // The host's library is loaded before any plug-in.
    if (HMODULE library = LoadLibraryA("FMML10.dll")) {
        typedef void (*BindProc)(const void* const*);
        // The order is a contract with the DLL, which calls by index: 0 front window, 1 next, 2
        // reference value, 3 window handle, 4 title, 5 visible. Static because the DLL keeps the
        // pointer to the array, not a copy.
        static const void* const kMembers[] = {
            reinterpret_cast<const void*>(&FrontWindow), reinterpret_cast<const void*>(&NextWindow),
            reinterpret_cast<const void*>(&RefCon),      reinterpret_cast<const void*>(&WindowHandle),
            reinterpret_cast<const void*>(&Title),       reinterpret_cast<const void*>(&Visible)};
        if (auto bind = reinterpret_cast<BindProc>(reinterpret_cast<void*>(GetProcAddress(library, "KstBindWindowClass"))))
            bind(kMembers);
    }
}

void StopDocuments()
{
    for (WindowObject* w : gState.windows)
        DestroyWindow(w->hwnd);
    // The frame is reused by the next host and the client still runs ClientProc, so these three
    // survive the reset; without the saved procedure the client's next message would have nowhere
    // to go.
    const HWND frame = gState.frame, client = gState.client;
    const WNDPROC clientProc = gState.clientProc;
    gState = State();
    gState.frame = frame;
    gState.client = client;
    gState.clientProc = clientProc;
}

void FillDocumentEntries(uint32_t* table, const Options&)
{
    auto put = [table](size_t index, const void* f) { table[index] = Word(f); };
    put(20, reinterpret_cast<const void*>(&SessionName));
    put(23, reinterpret_cast<const void*>(&LayoutCount));
    put(24, reinterpret_cast<const void*>(&WindowLayout));
    put(25, reinterpret_cast<const void*>(&LayoutKeyAt));
    put(26, reinterpret_cast<const void*>(&LayoutVisibleAnswer));
    put(27, reinterpret_cast<const void*>(&LayoutName));
    put(28, reinterpret_cast<const void*>(&LayoutVisibleValue));
    put(159, reinterpret_cast<const void*>(&RunnerState));
    put(160, reinterpret_cast<const void*>(&SetRunnerState));
    put(174, reinterpret_cast<const void*>(&FindScript));
    // The address of the bytes BuildRunnerCode wrote, not of a function here, so StartDocuments
    // must have run before the table is filled.
    put(175, gState.runnerCode);
    put(177, reinterpret_cast<const void*>(&FileInfo));
    put(189, reinterpret_cast<const void*>(&BeginScriptWalk));
    put(190, reinterpret_cast<const void*>(&NextScript));
    put(191, reinterpret_cast<const void*>(&EndScriptWalk));
    put(192, reinterpret_cast<const void*>(&ScriptName));
}

void* Host::OpenDatabase(const DatabaseSpec& spec)
{
    auto document = std::make_unique<Document>();
    document->object = static_cast<uint8_t*>(LowAlloc(kDatabaseObjectSize));
    document->spec = spec;
    document->object[kModeOffset] = spec.mode;
    document->object[kStatusOffset] = spec.statusArea ? 0x80 : 0;
    // The object's own name is the remote host's for a network database and the file's name
    // otherwise; FileInfo reports the two separately.
    PutCounted(document->object + kNameOffset, spec.remoteHost.empty() ? spec.name : spec.remoteHost, 255);
    // Taken before the move, which leaves document empty.
    void* object = document->object;
    gState.documents.push_back(std::move(document));
    return object;
}

void Host::CloseDatabase(void* database)
{
    // The windows go before the database they refer to. remove_if asks its condition once per
    // window, so each matching one is destroyed exactly once.
    gState.windows.erase(std::remove_if(gState.windows.begin(), gState.windows.end(),
                                        [&](WindowObject* w) {
                                            if (w->database != database)
                                                return false;
                                            DestroyWindow(w->hwnd);
                                            return true;
                                        }),
                         gState.windows.end());
    gState.documents.erase(std::remove_if(gState.documents.begin(), gState.documents.end(),
                                          [&](const auto& d) { return d->object == database; }),
                           gState.documents.end());
}

void* Host::OpenWindow(void* database, const WindowSpec& spec)
{
    auto* w = static_cast<WindowObject*>(LowAlloc(sizeof(WindowObject)));
    w->database = database;
    // At most 63 characters go into the zeroed 64, so the title stays terminated.
    std::strncpy(w->title, spec.title.c_str(), 63);
    w->visible = spec.visible;
    w->layout = spec.layout;
    // Made by the MDI client, as the host does it.
    MDICREATESTRUCTA create = {"FMPRO5DOC", w->title, GetModuleHandleA(nullptr), CW_USEDEFAULT, CW_USEDEFAULT,
                               300, 200, 0, 0};
    w->hwnd = reinterpret_cast<HWND>(SendMessageA(gState.client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    if (spec.visible) {
        ShowWindow(w->hwnd, spec.show);
        UpdateWindow(w->hwnd);  // painted at once, as the host does
    } else
        ShowWindow(w->hwnd, SW_HIDE);
    // Listed only once it exists: messages handled while the window is being made still find the
    // previous front window.
    gState.windows.insert(gState.windows.begin(), w);
    return w;
}

// The database and layout stay zero from LowAlloc, so its reference value is 0 and WindowLayout
// passes it over even when it is frontmost.
void* Host::OpenPalette()
{
    auto* w = static_cast<WindowObject*>(LowAlloc(sizeof(WindowObject)));
    std::strcpy(w->title, "Palette");
    w->visible = 1;
    w->hwnd = CreateWindowA("STATIC", "Palette", WS_POPUP, 0, 0, 50, 50, gState.frame, nullptr, nullptr, nullptr);
    gState.windows.insert(gState.windows.begin(), w);
    return w;
}

HWND Host::Frame() const { return gState.frame; }

HWND Host::MDIClient() const { return gState.client; }

HWND Host::DocumentWindow(void* window) const { return window ? static_cast<WindowObject*>(window)->hwnd : nullptr; }

// Added at the end, because keys are made from places: an insertion further up would make keys
// already handed out mean other layouts. The same holds for AddScript.
void Host::AddLayout(void* database, const LayoutSpec& layout) { Need(database).spec.layouts.push_back(layout); }

void Host::AddScript(void* database, const std::string& name) { Need(database).spec.scripts.push_back(name); }

void Host::SetMode(void* database, uint8_t mode)
{
    // Written into the object, where the plug-in reads it; the spec keeps the mode the database
    // was opened with.
    Need(database).object[kModeOffset] = mode;
    AddLog("mode " + std::to_string(mode));
}

HMENU Host::HostBar() const { return gState.bar; }

UINT Host::CommandItemID(int32_t command) { return HostCommandItemID(command); }

void Host::SetModal(bool modal) { EnableWindow(gState.frame, !modal); }

// Sets the busy byte and the record but not the step count, so the script shows as running
// although StillRunning says no and no Pump is due. A null database ends it.
void Host::SetScriptRunning(void* database, const std::string& script)
{
    *gState.busy = database ? 1 : 0;
    std::memset(gState.current, 0, sizeof *gState.current);
    if (!database)
        return;
    gState.current->database = Word(database);
    const auto& scripts = Need(database).spec.scripts;
    for (size_t i = 0; i < scripts.size(); ++i) {
        // Compares exactly, unlike FindScript, and goes on after a match, so the last of several
        // equal names counts. A name not found leaves the database set with a cleared key.
        if (scripts[i] == script)
            std::memcpy(gState.current->key, MakeKey('S', i + 1).bytes, 16);
    }
}

// The number of pumps applies from the next Run; one under way keeps its count. An empty function
// takes the callback away.
void Host::OnScriptStep(std::function<void()> step, int pumps)
{
    gState.step = std::move(step);
    gState.pumpsPerRun = pumps;
}

}  // namespace winhost
