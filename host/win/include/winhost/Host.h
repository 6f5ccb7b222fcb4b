// The Win32 test host: plays an old (FileMaker 5/6) Windows host for the plug-in DLL. It builds the
// call block with its 203-entry host function table, loads the DLL and drives its calls, and logs
// what the plug-in asks of it. Everything it hands over in a 4-byte word lives below 4 GB: its
// own image is linked low and its objects come from a low arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <windows.h>

namespace winhost {

// Memory below 4 GB that never moves; blocks are zeroed.
void* LowAlloc(size_t size);
template <typename T>
uint32_t Word(const T* p)
{
    return uint32_t(reinterpret_cast<uintptr_t>(p));
}

// Host memory handles (entries 0 to 9): a handle is the address of a master pointer.
typedef char** Handle;
Handle NewHandleWith(const std::string& bytes);
std::string HandleBytes(Handle handle);

// Entries of the table a test can take away or make fail.
enum Entry : size_t {
    kNewHandle = 0,
    kSetHandleSize = 1,
    kGetHandleSize = 2,
    kDisposeHandle = 3,
    kLockHandle = 5,
    kUnlockHandle = 6,
    kMemError = 9,
    kRequestIdle = 97,
    kAppName = 176,
};

struct Options {
    std::string appName = "Pro 6.0v4";  // answered by host function 176
    int16_t extnVersion = 17;
    bool appNameAnswers = true;          // false: function 176 answers 0
    std::string sessionName = "Test Host Session";
    std::string frameClass = "FMPRO5APP";  // the class of the MDI frame window
    bool runnerCallsIntoCode = true;       // false: the calls behind entry 175 lead into data
    // The entries of the host's lists by command (123 the windows, 37 recent files...), put into
    // its menus when they open; "-" is a separator.
    std::map<int32_t, std::vector<std::string>> lists;
    // The plug-in's entry when the plug-in is linked into the test program itself: no DLL is loaded.
    void (*entry)(void*) = nullptr;
};

struct LayoutSpec {
    std::string name;
    bool visible = true;
};

struct DatabaseSpec {
    std::string name;        // as host function 177 reports it
    std::string location;    // a drive or UNC path, or the file name of a database on another host
    std::string remoteHost;  // the other host's address (network databases)
    bool namedByHost = false;  // the object's own counted name stands for the remote host's
    std::vector<LayoutSpec> layouts;
    std::vector<std::string> scripts;
    uint8_t mode = 0;
    bool statusArea = true;
};

struct WindowSpec {
    std::string title;
    size_t layout = 1;  // 1-based place of the window's layout, 0 none
    bool visible = true;
    int show = 1;       // SW_SHOWNORMAL, SW_SHOWMAXIMIZED (3) or SW_SHOWMINIMIZED (2)
};

class Host {
public:
    // Loads the DLL (its path); the host's own name is the options'.
    explicit Host(const std::string& dll, const Options& options = Options());
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Options& options() { return options_; }
    // The table as the next call hands it over: entries may be cleared.
    void ClearEntry(size_t index);
    void RestoreEntries();
    // The next `count` calls of a handle-sizing entry (1) fail with a memory error.
    void FailHandleCalls(int count);

    // The calls; each answers the block's result word.
    int32_t Init();
    void Idle();
    void Shutdown();
    // An old-style external call of the function at index with a parameter text: the result
    // text, or "" when the plug-in did not write one.
    std::string Call(int16_t index, const std::string& parameter);

    // Host objects. A database or window is the address of the host's object.
    void* OpenDatabase(const DatabaseSpec& spec);
    void CloseDatabase(void* database);
    // A document window of the database at the front of the window list.
    void* OpenWindow(void* database, const WindowSpec& spec);
    // A window that is no document window (a palette) at the front.
    void* OpenPalette();
    HWND Frame() const;
    // The document window of a window object.
    HWND DocumentWindow(void* window) const;
    // Changes to an open database.
    void AddLayout(void* database, const LayoutSpec& layout);
    void AddScript(void* database, const std::string& name);
    void SetMode(void* database, uint8_t mode);  // the host's mode: 0 Browse to 3 Preview
    HWND MDIClient() const;
    // The host's own menu bar (laid out from its default bar) and the id of its item for a command.
    HMENU HostBar() const;
    static UINT CommandItemID(int32_t command);
    // A modal window disables the frame.
    void SetModal(bool modal);
    // A script the host runs now, outside the plug-in's control.
    void SetScriptRunning(void* database, const std::string& script);
    // Called on every step of a script the plug-in runs; pumps is how many steps each run takes.
    void OnScriptStep(std::function<void()> step, int pumps = 1);

    // What the plug-in did to the host, one line per effect.
    const std::vector<std::string>& Log() const;
    void ClearLog();
    void AddToLog(const std::string& line);

private:
    void Run(uint8_t kind);

    Options options_;
    void* module_ = nullptr;
    void (*entry_)(void*) = nullptr;
    uint8_t* block_ = nullptr;  // the call block: 32 bytes and the table
};

}  // namespace winhost
