// The implementations behind the handles, one object per class registered with fmx::AccessMgr
// under its class id. Each platform derives its own classes from these interfaces.
#pragma once

#include <cstddef>
#include <cstdint>

#include <kstd/basic_buffer.h>

#include "fmx/FmObjects.h"

namespace fmx {

enum FmClassId : int32_t {
    kSessionClass = 0,
    kDatabaseClass = 1,
    kWindowClass = 2,
    kLayoutClass = 3,
    kScriptClass = 4,
};

class FmClassImpBase {
public:
    virtual ~FmClassImpBase() = default;
    // Blocks of the layer's array allocator; freeing null does nothing.
    virtual void* AllocArray(size_t size);
    virtual void FreeArray(void* block);
};

template <class Handle>
struct FmClassIdOf;
template <> struct FmClassIdOf<FmSession> { static constexpr int32_t value = kSessionClass; };
template <> struct FmClassIdOf<FmDatabase> { static constexpr int32_t value = kDatabaseClass; };
template <> struct FmClassIdOf<FmWindow> { static constexpr int32_t value = kWindowClass; };
template <> struct FmClassIdOf<FmLayout> { static constexpr int32_t value = kLayoutClass; };
template <> struct FmClassIdOf<FmScript> { static constexpr int32_t value = kScriptClass; };

template <class Handle>
class FmClassImp : public FmClassImpBase {
public:
    static constexpr int32_t kClassId = FmClassIdOf<Handle>::value;
};

class FmSessionImp : public FmClassImp<FmSession> {
public:
    virtual FmSession GetCurrent() = 0;
    virtual bool GetName(const FmSession& session, kstd::basic_buffer<char>& out) = 0;
    virtual FmDatabase FindDatabase(const FmSession& session, const char* name, size_t length,
                                    bool withoutExtension) = 0;
    virtual FmDatabase FindDatabaseByPath(const FmSession& session, const FilePath& path) = 0;
    virtual bool EnumDatabases(const FmSession& session, const EnumCallback<Database>& callback) = 0;
    virtual FmWindow FindWindow(const FmSession& session, const char* name, size_t length) = 0;
    virtual bool EnumWindows(const FmSession& session, const EnumCallback<DbWindow>& callback) = 0;
    virtual FmDatabase GetCallingDatabase() = 0;
    virtual bool IsScriptIdle(const FmSession& session) = 0;
    virtual bool IsModalWindowOpen() = 0;
    virtual int GetScriptParameter(const FmSession& session, Data& out) = 0;
    virtual FmScript GetRunningScript(const FmSession& session) = 0;
    virtual FmScript GetActiveScript(const FmSession& session) = 0;
    virtual bool IsScriptPaused(const FmSession& session) = 0;
};

class FmDatabaseImp : public FmClassImp<FmDatabase> {
public:
    virtual void GetFilePath(const FmDatabase& db, FilePath& out) = 0;
    virtual size_t GetName(const FmDatabase& db, kstd::basic_buffer<char>& out) = 0;
    virtual FmWindow FindWindow(const FmDatabase& db, const char* name, size_t length) = 0;
    virtual bool EnumWindows(const FmDatabase& db, const EnumCallback<DbWindow>& callback) = 0;
    virtual DbLayout FindLayout(const FmDatabase& db, const char* name, size_t length) = 0;
    virtual bool EnumLayouts(const FmDatabase& db, const EnumCallback<DbLayout>& callback) = 0;
    virtual DbScript FindScript(const FmDatabase& db, const char* name, size_t length) = 0;
    virtual bool EnumScripts(const FmDatabase& db, const EnumCallback<DbScript>& callback) = 0;
    virtual void GetFontName(const FmDatabase& db, uint16_t fontId, kstd::basic_buffer<unsigned short>& out) = 0;
};

class FmWindowImp : public FmClassImp<FmWindow> {
public:
    virtual FmWindow GetFront() = 0;
    virtual FmWindow FromWindowRef(void* platformWindow) = 0;
    virtual FmWindow GetNext(const FmWindow& window) = 0;
    virtual bool GetName(const FmWindow& window, kstd::basic_buffer<char>& out) = 0;
    virtual int GetState(const FmWindow& window) = 0;
    virtual int GetMode(const FmWindow& window) = 0;
    virtual void* GetWindowRef(const FmWindow& window) = 0;
    virtual FmDatabase GetDatabase(const FmWindow& window) = 0;
    virtual FmLayout GetLayout(const FmWindow& window) = 0;
    virtual bool IsStatusAreaVisible(const FmWindow& window) = 0;
    virtual bool IsFormattingBarVisible(const FmWindow& window) = 0;
    virtual void SetSecure(const FmWindow& window, bool secure) = 0;
};

class FmLayoutImp : public FmClassImp<FmLayout> {
public:
    virtual void GetName(const FmLayout& layout, kstd::basic_buffer<char>& out) = 0;
    virtual bool IsVisible(const FmLayout& layout) = 0;
    virtual FmDatabase GetDatabase(const FmLayout& layout) = 0;
};

class FmScriptImp : public FmClassImp<FmScript> {
public:
    virtual void GetName(const FmScript& script, kstd::basic_buffer<char>& out) = 0;
    virtual FmDatabase GetDatabase(const FmScript& script) = 0;
    // Runs the script at once (no idle check beyond the session's own); see ScriptStatus.
    virtual int Perform(const FmScript& script, uint8_t control, const Data* parameter) = 0;

    // Runs a script of a database at once inside the idle call when the session allows it, else
    // queues it as an idle task.
    virtual int PerformScript(const FmDatabase& db, uint8_t control, const char* name, const Data* parameter,
                              ScriptCallback callback, void* context);
    // Runs a script of a database at once when no script runs and no modal window is open.
    virtual int PerformScriptNow(const FmDatabase& db, uint8_t control, const char* name, const Data* parameter,
                                 ScriptCallback callback, void* context);
};

// The implementation of a handle class: asked of fmx::AccessMgr at the first use and kept until the
// registry goes (it forgets the kept pointers then).
template <class Imp>
Imp& ImplementationOf();
void ForgetImplementations() noexcept;

}  // namespace fmx
