// The Mac implementations of the host object handles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "HostValues.h"
#include "fmx/FMX.h"
#include "fmx/FmClassImp.h"

struct FSRef;

namespace fmx::mac {

// The host's script run-time and session objects.
typedef draco::ScriptRuntimeBase Runtime;

// The UTF-8 form of the last host text converted, kept with its UTF-16 characters, so that a name
// read again unchanged (the front window's at every idle call) is not converted again.
class LastConversion {
public:
    // The kept UTF-8 when the characters are those last converted, else null.
    const std::vector<char>* Find(const uint16_t* units, uint32_t count) const;
    void Remember(const uint16_t* units, uint32_t count, const char* utf8, size_t length);

private:
    bool valid_ = false;
    std::vector<uint16_t> units_;
    std::vector<char> utf8_;
};

class MacSessionImp : public FmSessionImp {
public:
    FmSession GetCurrent() override;
    bool GetName(const FmSession& session, kstd::basic_buffer<char>& out) override;
    FmDatabase FindDatabase(const FmSession& session, const char* name, size_t length, bool withoutExtension) override;
    FmDatabase FindDatabaseByPath(const FmSession& session, const FilePath& path) override;
    bool EnumDatabases(const FmSession& session, const EnumCallback<Database>& callback) override;
    FmWindow FindWindow(const FmSession& session, const char* name, size_t length) override;
    bool EnumWindows(const FmSession& session, const EnumCallback<DbWindow>& callback) override;
    FmDatabase GetCallingDatabase() override;
    bool IsScriptIdle(const FmSession& session) override;
    bool IsModalWindowOpen() override;
    int GetScriptParameter(const FmSession& session, Data& out) override;
    FmScript GetRunningScript(const FmSession& session) override;
    FmScript GetActiveScript(const FmSession& session) override;
    bool IsScriptPaused(const FmSession& session) override;

    Runtime* GetActiveScriptRuntime(const FmSession& session, bool skipPaused);
    FmScript GetScriptFromRuntime(const Runtime* runtime);
    void* GetSessionFromID(unsigned long id);
    Runtime* GetScriptRuntime(const FmSession& session);

private:
    // Kept for the session's life: the script check runs at every idle call, and the same
    // environment (filled anew each time), calculation and result serve every check.
    std::unique_ptr<ExprEnv> scriptEnv_;
    std::unique_ptr<Text> scriptNameCalculation_;
    std::unique_ptr<Data> scriptName_;
};

// An FSRef of a database's file, when the host can give one.
struct FSRefHolder {
    uint8_t ref[80] = {};
    bool valid = false;
};

// The holder takes the file's reference; with refuseFolder, only when the catalog information
// can be read and names no folder (else the holder is left invalid).
bool SetFSRefHolder(FSRefHolder& holder, const void* fsRef, bool refuseFolder);
// Valid and the system reports the two the same item.
bool FSRefHolderEquals(const FSRefHolder& holder, const void* fsRef);
// The holder's POSIX path (at most 1024 bytes) or its file name, as UTF-8; the length, 0 when
// the holder is invalid or the system cannot tell.
size_t FSRefHolderPosixPath(const FSRefHolder& holder, kstd::basic_buffer<char>& out);
size_t FSRefHolderName(const FSRefHolder& holder, kstd::basic_buffer<char>& out);
// Sets a constructed host path from a valid holder through the host's platform file spec;
// false when the host refuses it.
bool HostPathFromFSRefHolder(const FSRefHolder& holder, void* hostPath);

class MacDatabaseImp : public FmDatabaseImp {
public:
    void GetFilePath(const FmDatabase& db, FilePath& out) override;
    size_t GetName(const FmDatabase& db, kstd::basic_buffer<char>& out) override;
    FmWindow FindWindow(const FmDatabase& db, const char* name, size_t length) override;
    bool EnumWindows(const FmDatabase& db, const EnumCallback<DbWindow>& callback) override;
    DbLayout FindLayout(const FmDatabase& db, const char* name, size_t length) override;
    bool EnumLayouts(const FmDatabase& db, const EnumCallback<DbLayout>& callback) override;
    DbScript FindScript(const FmDatabase& db, const char* name, size_t length) override;
    bool EnumScripts(const FmDatabase& db, const EnumCallback<DbScript>& callback) override;
    void GetFontName(const FmDatabase& db, uint16_t fontId, kstd::basic_buffer<unsigned short>& out) override;

    bool GetFileRef(const FmDatabase& db, FSRefHolder& out);
    void* GetDefaultWindowModel(const FmDatabase& db) { return GetDefaultWindow(db); }
    void* GetLayoutCatalog(const FmDatabase& db);
    void* GetScriptCatalog(const FmDatabase& db);
    // The host path of the database's file (the host's empty path when it holds none).
    const void* GetUniversalPath(const FmDatabase& db);
    void* GetDefaultWindow(const FmDatabase& db);

private:
    LastConversion name_;
};

class MacLayoutImp : public FmLayoutImp {
public:
    void GetName(const FmLayout& layout, kstd::basic_buffer<char>& out) override;
    bool IsVisible(const FmLayout& layout) override;
    FmDatabase GetDatabase(const FmLayout& layout) override;

    static unsigned short GetMemberCount(const void* catalog);
    static bool GetLayoutKey(const void* catalog, unsigned short index, HostKeyHolder& key);
    static bool GetLayoutName(const void* catalog, const HostKey& key, Data& name);
    static bool IsLayoutHidden(const void* catalog, const HostKey& key);

private:
    std::unique_ptr<Data> name_;  // receives every layout name (the front layout's at each idle call)
    std::vector<uint16_t> units_;
    LastConversion converted_;
};

class MacScriptImp : public FmScriptImp {
public:
    void GetName(const FmScript& script, kstd::basic_buffer<char>& out) override;
    FmDatabase GetDatabase(const FmScript& script) override;
    int Perform(const FmScript& script, uint8_t control, const Data* parameter) override;

    static unsigned short GetMemberCount(const void* catalog);
    static bool GetScriptKey(const void* catalog, unsigned short index, HostKeyHolder& key);
    static bool GetScriptName(const void* catalog, const HostKey& key, Data& name);

private:
    std::unique_ptr<Data> name_;  // receives every script name
    std::vector<uint16_t> units_;
    LastConversion converted_;
};

class MacWindowImp : public FmWindowImp {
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
    bool IsFormattingBarVisible(const FmWindow& window) override;
    void SetSecure(const FmWindow& window, bool secure) override;

    // The host's window model of a document window: its reference constant.
    static const void* GetWindowModel(const FmWindow& window);
    // Reads of a window model, at the running host's offsets.
    static void* GetModelDatabase(const void* model);
    static int GetModelMode(const void* model);
    static bool GetModelStatusArea(const void* model);
    static bool GetModelFormattingBar(const void* model);  // always hidden below version 54
    static const void* GetModelTitle(const void* model);  // the title's host text
    static void* GetModelLayout(const void* model);
};

// Names of host catalog members as UTF-8 (empty on any failure). The host data value that receives
// the name is made at the first read and kept in `kept` for the next ones.
void ReadMemberName(bool (*getName)(const void*, const HostKey&, Data&), const void* catalog, const HostKey& key,
                    std::unique_ptr<Data>& kept, std::vector<uint16_t>& units, LastConversion& converted,
                    kstd::basic_buffer<char>& out);

}  // namespace fmx::mac
