// The host's objects as its plug-ins see them: blocks in low memory with fields at the offsets of
// the running host's version (HostLayout), for the databases, catalogs, layouts, scripts, window
// models, the session and its script run-time. The host's frameworks (the profile images) answer
// their members from here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/HostLayout.h"
#include "host/Session.h"
#include "mac/MacTypes.h"

namespace fmx {
class Data;
}

namespace host {

class MacHost;

// A host document window: a Carbon window whose reference constant is its window model.
struct HostWindow {
    WindowRef window = nullptr;
    uint8_t* model = nullptr;
    Database* database = nullptr;
    Layout* layout = nullptr;
    std::string title;
    uint8_t mode = 0;  // 0 Browse, 1 Find, 2 Layout, 3 Preview
    bool statusArea = true;
    bool formattingBar = false;
    uint32_t attributes = 0;  // as last seen
};

// What happened to a document window (for the host's AppKit side and its menu bar).
enum class WindowChange { Opened, Selected, Retitled, ModeChanged, Closing };

class HostObjects {
public:
    HostObjects(MacHost& host, const HostLayout& layout);
    ~HostObjects();
    HostObjects(const HostObjects&) = delete;
    HostObjects& operator=(const HostObjects&) = delete;

    // The objects of this process (the last made), or null.
    static HostObjects* Current();
    const HostLayout& Layout() const { return layout_; }

    // Document windows -----------------------------------------------------------------------
    HostWindow& OpenWindow(Database& db, const std::string& title, host::Layout* layout = nullptr, uint8_t mode = 0);
    void CloseWindow(HostWindow& w);
    void SelectWindow(HostWindow& w);
    void SetMode(HostWindow& w, uint8_t mode);
    void SetLayout(HostWindow& w, host::Layout* layout);
    void SetToolbars(HostWindow& w, bool statusArea, bool formattingBar);
    void SetTitle(HostWindow& w, const std::string& title);
    HostWindow* FindWindow(const std::string& title);
    // The front document window; `except` is passed over (a window about to close).
    HostWindow* FrontWindow(const HostWindow* except = nullptr);
    std::vector<HostWindow*> Windows();
    // A modal window in front of everything (an alert or dialog of the host).
    void OpenModal();
    void CloseModal();
    // The host's own rule for the items of its commands, applied when a menu is asked to enable
    // its items: the record commands need a front window that shows records to edit (not in
    // Preview mode); every other command is enabled.
    bool CommandEnabled(uint32_t command);

    // Host texts ------------------------------------------------------------------------------
    void WriteText(void* at, const std::u16string& s);
    std::u16string ReadText(const void* at) const;
    void FreeText(void* at);

    // What the host's frameworks answer --------------------------------------------------------
    void* LayoutCatalogOf(const void* fileUser);
    void* ScriptCatalogOf(const void* fileUser);
    void* DefaultWindowOf(const void* fileUser);
    uint16_t MemberCount(const void* catalog);
    // Writes the key of the n-th member (1-based) as a length byte and the bytes; false when none.
    bool MemberKey(const void* catalog, uint16_t index, void* keyHolder);
    bool MemberName(const void* catalog, const void* key, fmx::Data& out);
    bool IsLayoutHidden(const void* catalog, const void* key);
    void* Session() { return session_; }
    void* ScriptRuntime() { return runtime_; }
    // The host object of the script the run-time runs, or null.
    void* RunningScript();
    // Runs the script of a key; takes ownership of the parameter; answers the error index.
    uint16_t CallScript(const void* windowModel, const void* key, fmx::Data* parameter, uint16_t control);
    // The font name of a font id, into a host text.
    void FontName(uint16_t fontId, void* text);
    void InitEmptyPath(void* path);

    // Platform file specs (an FSRef in their first 80 bytes) and the paths made from them;
    // the answers are the host's error indexes (0 none) and File Manager results.
    enum : uint16_t { kFileSpecError = 100 };
    uint16_t SetSpecFromFileRef(void* spec, const void* fsRef);
    int16_t FileRefOfSpec(const void* spec, void* fsRef) const;
    uint16_t SetPathFromSpec(void* path, const void* spec);
    uint16_t SpecFromPath(const void* path, void* spec) const;
    // Where an item of the File Manager (an FSRef) lies as the host names it: the folder as
    // "/<volume>/<folder>/.../" and the item's name; false when it has no path.
    static bool ItemLocation(const void* fsRef, std::string& folder, std::string& name);

    // Refreshes the run-time's paused flag after the script runner changed.
    void SyncRuntime();
    // Logs what a plug-in changed on the host's windows since the last look (their close, zoom
    // and collapse controls: secured or not).
    void NoticeWindowChanges();
    // The host object of a script or layout.
    uint32_t ObjectOf(const Script& s) const { return s.hostObject; }

    // Told of every document window opened, brought to the front, retitled, changed to another
    // mode or about to close.
    std::function<void(HostWindow&, WindowChange)> onWindowChange;

private:
    uint8_t* NewObject();
    void FreeObject(uint8_t* block);
    void WriteWord(uint8_t* block, int offset, const void* p);
    void WriteModel(HostWindow& w);
    void Tell(HostWindow& w, WindowChange change);
    void WriteKey(uint8_t* block, uint16_t id);
    void WritePath(uint8_t* path, const std::string& folder, const std::string& name);
    void FreePath(uint8_t* path);
    void DatabaseOpened(Database& db);
    void DatabaseClosing(Database& db);
    void LayoutAdded(Database& db, host::Layout& l);
    void ScriptAdded(Database& db, Script& s);
    Database* CatalogDatabase(const void* catalog, bool* isLayoutCatalog);

    struct DatabaseBlocks {
        uint8_t* fileUser;
        uint8_t* pathHolder;
        uint8_t* layoutCatalog;
        uint8_t* scriptCatalog;
        uint8_t* defaultWindow;
    };

    MacHost& host_;
    HostLayout layout_;
    uint8_t* session_ = nullptr;
    uint8_t* runtime_ = nullptr;
    std::map<const Database*, DatabaseBlocks> databases_;
    std::vector<HostWindow*> windows_;
    WindowRef modal_ = nullptr;
};

}  // namespace host
