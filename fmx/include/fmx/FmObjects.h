// Handles of the host's sessions, databases, windows, layouts and scripts: plain values holding the
// host's own reference, owning nothing. Every operation checks the handle (a null one throws
// std::runtime_error "Bad access to FileMaker object") and forwards to the implementation of its
// class registered with fmx::AccessMgr. Names are UTF-8 given as (text, length); length 0 reads up
// to the NUL. Searches that find nothing answer null handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

#include <kstd/basic_buffer.h>

#include "fmx/HostKey.h"

namespace fmx {

class Data;
class ExprEnv;
class FilePath;
template <class T>
class EnumCallback;
template <class T>
struct Allocator;

// Enumeration values: what the implementations report.
struct Database {
    void* fileUser = nullptr;  // the host's file-user object of the open database
};
struct DbWindow {
    void* window = nullptr;  // the platform window of a host document window
};
struct DbLayout {
    void* catalog = nullptr;  // the host's layout catalog of the layout's database
    HostKey key;
};
struct DbScript {
    void* catalog = nullptr;  // the host's script catalog of the script's database
    HostKey key;
};

typedef std::list<Database, Allocator<Database>> DatabaseList;
typedef std::list<DbWindow, Allocator<DbWindow>> WindowList;
typedef std::list<DbLayout, Allocator<DbLayout>> LayoutList;
typedef std::list<DbScript, Allocator<DbScript>> ScriptList;

// Called around a script run: phase 0 just before the start, 1 just after it returned.
typedef void (*ScriptCallback)(int phase, void* context);

// Statuses of the script operations.
enum ScriptStatus : int {
    kScriptOK = 0,
    kScriptHostError = 1,   // the host reported an error, or queuing failed unexpectedly
    kScriptRefused = 2,     // the queue refused the task, or memory ran out
    kScriptNoDatabase = 5,  // no open database has the path
    kScriptNotFound = 8,    // no such script in the database
    kScriptBusy = 13,       // a script runs or a modal window is open
};

// Window states and modes.
enum WindowState : int { kWindowNormal = 0, kWindowZoomed = 1, kWindowCollapsed = 2, kWindowHidden = 3 };
enum WindowMode : int { kModeBrowse = 0, kModeFind = 1, kModeLayout = 2, kModePreview = 3 };

// Whether an open database of the current session has this path; false while there is no host
// registry. Never throws.
bool IsOpenDatabase(const FilePath& path) noexcept;

class FmDatabase;
class FmWindow;
class FmLayout;
class FmScript;

class FmSession {
public:
    FmSession() = default;
    explicit FmSession(void* session) : fSession(session) {}
    void* Get() const { return fSession; }
    bool IsNull() const { return !fSession; }

    // The current session, asked of the host once and kept until the registry goes.
    static FmSession GetCurrent();

    bool GetName(kstd::basic_buffer<char>& out) const;
    FmDatabase FindDatabase(const char* name, size_t length = 0, bool withoutExtension = false) const;
    FmDatabase FindDatabaseByPath(const FilePath& path) const;
    bool EnumDatabases(const EnumCallback<Database>& callback) const;
    FmWindow FindWindow(const char* name, size_t length = 0) const;
    bool EnumWindows(const EnumCallback<DbWindow>& callback) const;
    // The database of the calculation that called the running external function, else null.
    FmDatabase GetCallingDatabase() const;
    // No script runs (a paused one counts as idle) and, when asked, no modal window is open.
    bool IsIdle(bool checkModal) const;
    bool IsModalWindowOpen() const;
    // 0 success, 1 failure, 2 out of memory.
    int GetScriptParameter(Data& out) const;
    FmScript GetRunningScript() const;
    FmScript GetActiveScript() const;
    bool IsScriptPaused() const;
    bool GetDatabaseList(DatabaseList& list) const;
    bool GetWindowList(WindowList& list) const;
    // Runs (or queues) a script of the open database with that path; 5 when there is none.
    int PerformScript(const FilePath& database, const char* script, uint8_t control, const Data* parameter) const;
    int PerformScriptNow(const FilePath& database, const char* script, uint8_t control, const Data* parameter) const;

    friend bool operator==(const FmSession& a, const FmSession& b) { return a.fSession == b.fSession; }

    // Forgets the kept current session (the registry calls this when it goes).
    static void ForgetCurrent();

private:
    void CheckHandle() const;
    void* fSession = nullptr;
};

class FmDatabase {
public:
    FmDatabase() = default;
    FmDatabase(const Database& value) : fFileUser(value.fileUser) {}
    FmDatabase(const FmSession& session, const FilePath& path);
    // The database of a calculation's expression environment (null environment: null handle).
    explicit FmDatabase(const ExprEnv* env);
    void* Get() const { return fFileUser; }
    bool IsNull() const { return !fFileUser; }

    static FmDatabase FromFrontWindow();

    // The file name with extension as UTF-8 (no NUL); its length, 0 on failure.
    size_t GetName(kstd::basic_buffer<char>& out) const;
    void GetFilePath(FilePath& out) const;
    FmWindow FindWindow(const char* name, size_t length = 0) const;
    FmLayout FindLayout(const char* name, size_t length = 0) const;
    FmScript FindScript(const char* name, size_t length = 0) const;
    bool EnumWindows(const EnumCallback<DbWindow>& callback) const;
    bool EnumLayouts(const EnumCallback<DbLayout>& callback) const;
    bool EnumScripts(const EnumCallback<DbScript>& callback) const;
    bool GetWindowList(WindowList& list) const;
    bool GetLayoutList(LayoutList& list) const;
    bool GetScriptList(ScriptList& list) const;
    // The UTF-16 name of a font id of this database.
    void GetFontName(uint16_t fontId, kstd::basic_buffer<unsigned short>& out) const;
    // Runs the script now when the host allows it, else queues it for the idle calls.
    int PerformScript(const char* script, uint8_t control, const Data* parameter, ScriptCallback callback = nullptr,
                      void* context = nullptr) const;
    int PerformScriptNow(const char* script, uint8_t control, const Data* parameter) const;

    friend bool operator==(const FmDatabase& a, const FmDatabase& b) { return a.fFileUser == b.fFileUser; }
    friend bool operator!=(const FmDatabase& a, const FmDatabase& b) { return !(a == b); }

private:
    void CheckHandle() const;
    void* fFileUser = nullptr;
};

class FmWindow {
public:
    FmWindow() = default;
    FmWindow(const DbWindow& value) : fWindow(value.window) {}
    FmWindow(const FmSession& session, const char* name, size_t length = 0);
    // The host document window of a platform window; null unless it is one.
    static FmWindow FromWindowRef(void* platformWindow);
    static FmWindow GetFront();
    // The first window from the front, and the next after one, of a database.
    static FmWindow FirstOfDatabase(const FmDatabase& database);
    static FmWindow NextOfDatabase(const FmDatabase& database, const FmWindow& window);
    void* Get() const { return fWindow; }
    bool IsNull() const { return !fWindow; }

    FmWindow GetNext() const;
    bool GetName(kstd::basic_buffer<char>& out) const;
    int GetState() const;
    int GetMode() const;
    void* GetWindowRef() const;
    FmDatabase GetDatabase() const;
    FmLayout GetLayout() const;
    bool IsStatusAreaVisible() const;
    bool IsFormattingBarVisible() const;
    // Secure removes the close, zoom and collapse controls; false restores them.
    void SetSecure(bool secure) const;

    friend bool operator==(const FmWindow& a, const FmWindow& b) { return a.fWindow == b.fWindow; }

private:
    void CheckHandle() const;
    void* fWindow = nullptr;
};

class FmLayout {
public:
    FmLayout() = default;
    FmLayout(const DbLayout& value) : fValue(value) {}
    FmLayout(const FmDatabase& database, const char* name, size_t length = 0);
    FmLayout(const FmDatabase& database, const HostKey& key);
    const DbLayout& Value() const { return fValue; }
    bool IsNull() const { return !fValue.catalog; }

    void GetName(kstd::basic_buffer<char>& out) const;
    bool IsVisible() const;
    FmDatabase GetDatabase() const;

    friend bool operator==(const FmLayout& a, const FmLayout& b)
    {
        return a.fValue.catalog == b.fValue.catalog && a.fValue.key == b.fValue.key;
    }

private:
    void CheckHandle() const;
    DbLayout fValue;
};

class FmScript {
public:
    FmScript() = default;
    FmScript(const DbScript& value) : fValue(value) {}
    FmScript(const FmDatabase& database, const char* name, size_t length = 0);
    const DbScript& Value() const { return fValue; }
    bool IsNull() const { return !fValue.catalog; }

    void GetName(kstd::basic_buffer<char>& out) const;
    FmDatabase GetDatabase() const;
    // Runs the script at once; see ScriptStatus.
    int Perform(uint8_t control, const Data* parameter) const;

    friend bool operator==(const FmScript& a, const FmScript& b)
    {
        return a.fValue.catalog == b.fValue.catalog && a.fValue.key == b.fValue.key;
    }

private:
    void CheckHandle() const;
    DbScript fValue;
};

}  // namespace fmx
