// The Windows implementations of the host object handles, over the host function table and the
// host window class of "FMML10.dll". A layout or script is its database (which serves as its
// catalog) and its key.
#pragma once

#include "fmx/FmClassImp.h"

namespace fmx::win {

// Declares the classes that answer for the session, database, window, layout and script handles,
// plus the script-run state they share. They hold no data members, so a temporary one serves as
// well as a registered one. Two views of a running script exist side by side: HostRunner shows
// what the host is running, while RunningScript and RunningParameter show what Perform started.
// GetScriptParameter hands out a parameter only when both agree. The session tag is a marker
// value, not an address to read from.
constexpr uintptr_t kSessionTag = 'MAIN';

class WinSessionImp : public FmSessionImp {
public:
    FmSession GetCurrent() override;
    bool GetName(const FmSession& session, kstd::basic_buffer<char>& out) override;
    // The flag strips the extension from the databases' names, not from the wanted one: with it,
    // Sales finds Sales.fp5, but Sales.fp5 does not.
    FmDatabase FindDatabase(const FmSession& session, const char* name, size_t length, bool withoutExtension) override;
    FmDatabase FindDatabaseByPath(const FmSession& session, const FilePath& path) override;
    // True means that the callback stopped the walk, false that it ran to its end.
    bool EnumDatabases(const FmSession& session, const EnumCallback<Database>& callback) override;
    FmWindow FindWindow(const FmSession& session, const char* name, size_t length) override;
    bool EnumWindows(const FmSession& session, const EnumCallback<DbWindow>& callback) override;
    FmDatabase GetCallingDatabase() override;
    bool IsScriptIdle(const FmSession& session) override;
    bool IsModalWindowOpen() override;
    // Returns 0 on success, also when there is no parameter and out is merely cleared; 2 when
    // memory runs out, 1 for other exceptions.
    int GetScriptParameter(const FmSession& session, Data& out) override;
    // Fixed answers: a null script here does not mean that none is running. IsScriptIdle tells
    // that.
    FmScript GetRunningScript(const FmSession&) override { return FmScript(); }
    FmScript GetActiveScript(const FmSession&) override { return FmScript(); }
    bool IsScriptPaused(const FmSession&) override { return false; }
};

class WinDatabaseImp : public FmDatabaseImp {
public:
    void GetFilePath(const FmDatabase& db, FilePath& out) override;
    size_t GetName(const FmDatabase& db, kstd::basic_buffer<char>& out) override;
    FmWindow FindWindow(const FmDatabase& db, const char* name, size_t length) override;
    bool EnumWindows(const FmDatabase& db, const EnumCallback<DbWindow>& callback) override;
    DbLayout FindLayout(const FmDatabase& db, const char* name, size_t length) override;
    bool EnumLayouts(const FmDatabase& db, const EnumCallback<DbLayout>& callback) override;
    DbScript FindScript(const FmDatabase& db, const char* name, size_t length) override;
    bool EnumScripts(const FmDatabase& db, const EnumCallback<DbScript>& callback) override;
    void GetFontName(const FmDatabase&, uint16_t, kstd::basic_buffer<unsigned short>& out) override { out.resize(0); }
};

class WinWindowImp : public FmWindowImp {
public:
    FmWindow GetFront() override;
    FmWindow FromWindowRef(void* platformWindow) override;
    FmWindow GetNext(const FmWindow& window) override;
    bool GetName(const FmWindow& window, kstd::basic_buffer<char>& out) override;
    int GetState(const FmWindow& window) override;
    int GetMode(const FmWindow& window) override;
    void* GetWindowRef(const FmWindow& window) override;
    FmDatabase GetDatabase(const FmWindow& window) override;
    FmLayout GetLayout(const FmWindow& window) override;
    bool IsStatusAreaVisible(const FmWindow& window) override;
    bool IsFormattingBarVisible(const FmWindow&) override { return false; }
    void SetSecure(const FmWindow&, bool) override {}
};

class WinLayoutImp : public FmLayoutImp {
public:
    void GetName(const FmLayout& layout, kstd::basic_buffer<char>& out) override;
    bool IsVisible(const FmLayout& layout) override;
    FmDatabase GetDatabase(const FmLayout& layout) override;
};

class WinScriptImp : public FmScriptImp {
public:
    void GetName(const FmScript& script, kstd::basic_buffer<char>& out) override;
    FmDatabase GetDatabase(const FmScript& script) override;
    // Returns after the run has ended; script and parameter are borrowed until then and must stay
    // alive.
    int Perform(const FmScript& script, uint8_t control, const Data* parameter) override;
    // May run at once or queue the script for an idle call, so an OK answer can mean no more than
    // that it was queued.
    int PerformScript(const FmDatabase& db, uint8_t control, const char* name, const Data* parameter,
                      ScriptCallback callback, void* context) override;
};

// The host's script runner, found behind table entry 175.
struct HostRunner {
    const uint8_t* busy = nullptr;         // non-zero while a script runs
    const uint8_t* currentScript = nullptr; // {int32 database; 4 bytes; 16-byte key}
};
// The pointers lead to the host's own variables, so one copy keeps showing the current state
// during a run.
HostRunner GetHostRunner();
// The synchronous run in progress: its script and parameter, null when none.
const DbScript* RunningScript();
// Also null during a run that was started without a parameter.
const Data* RunningParameter();

}  // namespace fmx::win
