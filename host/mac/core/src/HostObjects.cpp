/*
 * Keeps blocks of bytes laid out like the host's own objects (file users, catalogs, layouts,
 * scripts, window models) beside the simulation's databases and windows. MacHost's hooks drive it:
 * a database gets its blocks when it opens, its layouts and scripts are linked to them, and
 * closing frees them all. A window change goes into the HostWindow first and is then copied to its
 * model block. Blocks refer to one another by 32-bit words, at the offsets HostLayout gives. The
 * last part turns file references into host paths and back.
 */
#include "host/HostObjects.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "fmx/FMX.h"
#include "host/Calculation.h"
#include "host/HostWords.h"
#include "host/MacHost.h"
#include "mac/Files.h"
#include "mac/MacWindows.h"
#include "mac/Memory.h"

namespace host {
namespace {

// The object made last. Its destructor clears this only while it is still the current one.
HostObjects* gCurrent = nullptr;

uint32_t ReadWord(const void* block, int offset)
{
    // Copied bytewise, so the offset need not be aligned.
    uint32_t w;
    std::memcpy(&w, static_cast<const uint8_t*>(block) + offset, 4);
    return w;
}

// A key is the byte 2 and then the id, low byte first: 2, 0x2C, 0x01 is 300. Any other first byte
// gives 0, which callers take as no id.
uint16_t KeyId(const void* key)
{
    auto k = static_cast<const uint8_t*>(key);
    return k[0] == 2 ? uint16_t(k[1] | k[2] << 8) : 0;
}

// Each slash ends a part: "/Disk/Docs/" becomes a separator, Disk, a separator, Docs, a separator.
// Text after the last slash is dropped, so the folder must end with one.
std::u16string HostFolder(const std::string& folder)
{
    std::u16string out;
    size_t start = 0;
    for (size_t i = 0; i < folder.size(); ++i) {
        if (folder[i] == '/') {
            out += FromUtf8(folder.substr(start, i - start));
            out += u'\uE000';
            start = i + 1;
        }
    }
    return out;
}

// The caller owns the string and must release it.
CFStringRef CFText(const std::string& s)
{
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(s.data()), CFIndex(s.size()),
                                   kCFStringEncodingUTF8, false);
}

}  // namespace

HostObjects::HostObjects(MacHost& host, const HostLayout& layout) : host_(host), layout_(layout)
{
    session_ = NewObject();
    runtime_ = NewObject();
    gCurrent = this;
    host_.onDatabaseOpened = [this](Database& db) { DatabaseOpened(db); };
    host_.onDatabaseClosing = [this](Database& db) { DatabaseClosing(db); };
    host_.onLayoutAdded = [this](Database& db, host::Layout& l) { LayoutAdded(db, l); };
    host_.onScriptAdded = [this](Database& db, Script& s) { ScriptAdded(db, s); };
    host_.onRunnerChanged = [this] { SyncRuntime(); };
    host_.onAfterCall = [this] { NoticeWindowChanges(); };
    // Databases opened before this object existed are taken in now. Each goes before its members,
    // because LayoutAdded and ScriptAdded look up its blocks.
    for (auto& db : host_.Databases()) {
        DatabaseOpened(db);
        for (auto& l : db.layouts)
            LayoutAdded(db, l);
        for (auto& s : db.scripts)
            ScriptAdded(db, s);
    }
}

HostObjects::~HostObjects()
{
    CloseModal();
    // CloseWindow takes the window out of windows_, so the loop takes the front one until none is
    // left.
    while (!windows_.empty())
        CloseWindow(*windows_.front());
    // The hooks hold this object's address and must be gone before it is. The databases stay open
    // in the host, so their blocks are freed by hand below.
    host_.onDatabaseOpened = nullptr;
    host_.onDatabaseClosing = nullptr;
    host_.onLayoutAdded = nullptr;
    host_.onScriptAdded = nullptr;
    host_.onRunnerChanged = nullptr;
    host_.onAfterCall = nullptr;
    for (auto& db : host_.Databases())
        DatabaseClosing(db);
    FreeObject(session_);
    FreeObject(runtime_);
    if (gCurrent == this)
        gCurrent = nullptr;
}

HostObjects* HostObjects::Current() { return gCurrent; }

// The block is cleared, so a word not yet written reads as null. WriteModel depends on this when
// it frees the title of a new model. All kinds share one size, which must cover the largest offset
// in use.
uint8_t* HostObjects::NewObject()
{
    auto* block = reinterpret_cast<uint8_t*>(NewPtrClear(kHostObjectSize));
    if (!block)
        throw std::bad_alloc();
    return block;
}

void HostObjects::FreeObject(uint8_t* block) { DisposePtr(reinterpret_cast<Ptr>(block)); }

void HostObjects::WriteWord(uint8_t* block, int offset, const void* p)
{
    uint32_t w = p ? ToWord(p) : 0;
    std::memcpy(block + offset, &w, 4);
}

// The form that KeyId reads back.
void HostObjects::WriteKey(uint8_t* block, uint16_t id)
{
    uint8_t* key = block + layout_.objectKey;
    key[0] = 2;
    key[1] = uint8_t(id);
    key[2] = uint8_t(id >> 8);
}

// Host texts -----------------------------------------------------------------------------------

void HostObjects::WriteText(void* at, const std::u16string& s)
{
    auto* out = static_cast<uint8_t*>(at);
    size_t bytes = (s.size() + 1) * 2;
    // The 12-byte form holds length, capacity and the word of its characters.
    if (layout_.textSize == 12) {
        auto* chars = reinterpret_cast<uint16_t*>(NewPtrClear(Size(bytes)));
        if (!chars)
            throw std::bad_alloc();
        std::memcpy(chars, s.data(), s.size() * 2);
        uint32_t header[2] = {uint32_t(s.size()), uint32_t(s.size())};
        std::memcpy(out, header, 8);
        WriteWord(out, 8, chars);
        return;
    }
    // The 4-byte form is one word that points at the characters, behind a 12-byte header in the
    // same block. "hi" takes 12 + 6 bytes.
    auto* block = reinterpret_cast<uint8_t*>(NewPtrClear(Size(12 + bytes)));
    if (!block)
        throw std::bad_alloc();
    uint32_t header[3] = {uint32_t(s.size()), uint32_t(s.size()), 1};  // length, capacity, references
    std::memcpy(block, header, 12);
    std::memcpy(block + 12, s.data(), s.size() * 2);
    WriteWord(out, 0, block + 12);
}

std::u16string HostObjects::ReadText(const void* at) const
{
    if (layout_.textSize == 12) {
        uint32_t length = ReadWord(at, 0);
        auto* chars = FromWord<const char16_t>(ReadWord(at, 8));
        return chars ? std::u16string(chars, length) : std::u16string();
    }
    auto* chars = FromWord<const char16_t>(ReadWord(at, 0));
    if (!chars)
        return {};
    // The length stands at the start of the header, 12 bytes before the characters.
    return std::u16string(chars, ReadWord(chars, -12));
}

void HostObjects::FreeText(void* at)
{
    auto* p = static_cast<uint8_t*>(at);
    if (layout_.textSize == 12) {
        DisposePtr(FromWord<char>(ReadWord(p, 8)));
        std::memset(p, 0, 12);
        return;
    }
    // The word points past the header, so the block to dispose of starts 12 bytes earlier.
    // Clearing the word lets the same place be freed again or written anew.
    if (uint32_t w = ReadWord(p, 0))
        DisposePtr(FromWord<char>(w) - 12);
    std::memset(p, 0, 4);
}

// Databases, layouts, scripts --------------------------------------------------------------------

// A host path: its kind, its folder text and the item's name, three texts in a row.
void HostObjects::WritePath(uint8_t* path, const std::string& folder, const std::string& name)
{
    WriteText(path, u"filemac");
    WriteText(path + layout_.textSize, HostFolder(folder));
    WriteText(path + 2 * layout_.textSize, FromUtf8(name));
}

void HostObjects::FreePath(uint8_t* path)
{
    for (int i = 0; i < 3; ++i)
        FreeText(path + i * layout_.textSize);
}

void HostObjects::DatabaseOpened(Database& db)
{
    // The values follow the order of the members of DatabaseBlocks. The file user leads to the
    // path through its holder; both catalogs and the default window lead back to the file user.
    DatabaseBlocks b{NewObject(), NewObject(), NewObject(), NewObject(), NewObject()};
    // From here on MacHost::DatabaseOfWord can find the database by this word.
    db.fileUser = ToWord(b.fileUser);
    WriteWord(b.fileUser, layout_.fileUserPathHolder, b.pathHolder);
    WritePath(b.pathHolder + layout_.pathInHolder, db.folder, db.name);
    WriteWord(b.layoutCatalog, layout_.catalogFileUser, b.fileUser);
    WriteWord(b.scriptCatalog, layout_.catalogFileUser, b.fileUser);
    WriteWord(b.defaultWindow, layout_.modelDatabase, b.fileUser);
    databases_[&db] = b;
}

void HostObjects::DatabaseClosing(Database& db)
{
    auto it = databases_.find(&db);
    if (it == databases_.end())
        return;
    // Windows() answers a copy of the list, which is needed here because CloseWindow erases from
    // windows_ during the loop.
    for (auto w : Windows())
        if (w->database == &db)
            CloseWindow(*w);
    for (auto& l : db.layouts)
        FreeObject(FromWord<uint8_t>(l.hostObject));
    for (auto& s : db.scripts)
        FreeObject(FromWord<uint8_t>(s.hostObject));
    // A reference into the map, so the entry is erased only after its blocks are freed.
    DatabaseBlocks& b = it->second;
    FreePath(b.pathHolder + layout_.pathInHolder);
    for (uint8_t* block : {b.fileUser, b.pathHolder, b.layoutCatalog, b.scriptCatalog, b.defaultWindow})
        FreeObject(block);
    databases_.erase(it);
    // The word of a freed block must no longer find this database.
    db.fileUser = 0;
}

// The database must have its blocks already: at() throws for one that DatabaseOpened has not seen.
void HostObjects::LayoutAdded(Database& db, host::Layout& l)
{
    uint8_t* block = NewObject();
    WriteKey(block, l.id);
    WriteWord(block, layout_.layoutCatalog, databases_.at(&db).layoutCatalog);
    l.hostObject = ToWord(block);
}

void HostObjects::ScriptAdded(Database& db, Script& s)
{
    uint8_t* block = NewObject();
    WriteKey(block, s.id);
    WriteWord(block, layout_.scriptCatalog, databases_.at(&db).scriptCatalog);
    s.hostObject = ToWord(block);
}

// Finds the database by the address of either catalog. The flag is set only on a match, so callers
// start it as false.
Database* HostObjects::CatalogDatabase(const void* catalog, bool* isLayoutCatalog)
{
    for (auto& [db, b] : databases_) {
        if (b.layoutCatalog == catalog || b.scriptCatalog == catalog) {
            *isLayoutCatalog = b.layoutCatalog == catalog;
            return const_cast<Database*>(db);
        }
    }
    return nullptr;
}

void* HostObjects::LayoutCatalogOf(const void* fileUser)
{
    for (auto& [db, b] : databases_)
        if (b.fileUser == fileUser)
            return b.layoutCatalog;
    return nullptr;
}

void* HostObjects::ScriptCatalogOf(const void* fileUser)
{
    for (auto& [db, b] : databases_)
        if (b.fileUser == fileUser)
            return b.scriptCatalog;
    return nullptr;
}

void* HostObjects::DefaultWindowOf(const void* fileUser)
{
    for (auto& [db, b] : databases_)
        if (b.fileUser == fileUser)
            return b.defaultWindow;
    return nullptr;
}

// Folders are counted too, and a catalog that is not known has 0 members.
uint16_t HostObjects::MemberCount(const void* catalog)
{
    bool layouts = false;
    Database* db = CatalogDatabase(catalog, &layouts);
    if (!db)
        return 0;
    return uint16_t(layouts ? db->layouts.size() : db->scripts.size());
}

// The index counts from 1. A folder has no key, so with a folder in place 2 of 3 MemberCount gives
// 3 and index 2 answers false; a caller should go on after that. The holder takes three bytes.
bool HostObjects::MemberKey(const void* catalog, uint16_t index, void* keyHolder)
{
    bool layouts = false;
    Database* db = CatalogDatabase(catalog, &layouts);
    size_t count = db ? (layouts ? db->layouts.size() : db->scripts.size()) : 0;
    // Without a database the count is 0, so any index is refused here and db is not used below.
    if (!keyHolder || index < 1 || index > count)
        return false;
    if (layouts ? db->layouts[index - 1].folder : db->scripts[index - 1].folder)
        return false;
    uint16_t id = layouts ? db->layouts[index - 1].id : db->scripts[index - 1].id;
    auto* key = static_cast<uint8_t*>(keyHolder);
    key[0] = 2;
    key[1] = uint8_t(id);
    key[2] = uint8_t(id >> 8);
    return true;
}

// A null key, or one whose first byte is not 2, gives id 0 and is refused. On false the output is
// left as it was.
bool HostObjects::MemberName(const void* catalog, const void* key, fmx::Data& out)
{
    bool layouts = false;
    Database* db = CatalogDatabase(catalog, &layouts);
    uint16_t id = key ? KeyId(key) : 0;
    if (!db || !id)
        return false;
    const std::string* name = nullptr;
    if (layouts) {
        if (host::Layout* l = db->LayoutById(id))
            name = &l->name;
    } else if (host::Script* s = db->ScriptById(id)) {
        name = &s->name;
    }
    if (!name)
        return false;
    SetText(out, *name);
    return true;
}

// False for a script catalog too, as well as for a key that no layout has.
bool HostObjects::IsLayoutHidden(const void* catalog, const void* key)
{
    bool layouts = false;
    Database* db = CatalogDatabase(catalog, &layouts);
    uint16_t id = key ? KeyId(key) : 0;
    host::Layout* l = db && layouts ? db->LayoutById(id) : nullptr;
    return l && l->hidden;
}

// Scripts ----------------------------------------------------------------------------------------

void* HostObjects::RunningScript()
{
    const ScriptFrame* frame = host_.Runner().Active();
    return frame ? FromWord<void>(frame->script->hostObject) : nullptr;
}

uint16_t HostObjects::CallScript(const void* windowModel, const void* key, fmx::Data* parameter, uint16_t control)
{
    // Takes over the parameter and deletes it on every way out, so the caller must not use it
    // again. Its text is copied before the script runs.
    std::unique_ptr<fmx::Data> owned(parameter);
    uint16_t id = key ? KeyId(key) : 0;
    std::string text = parameter ? TextOf(*parameter) : std::string();
    // The key carries no database, so each is asked in turn; ids come from one counter, and the
    // first match is the script meant.
    for (auto& db : host_.Databases())
        if (host::Script* s = db.ScriptById(id))
            return host_.PerformScript(db, *s, text, uint8_t(control));
    host_.Log().Add("script", "missing key " + std::to_string(id));
    return kScriptMissing;
}

void HostObjects::SyncRuntime()
{
    // One byte, 1 while the active script is paused and 0 otherwise. It runs through the
    // onRunnerChanged hook.
    runtime_[layout_.runtimePaused] = host_.Runner().IsPaused() ? 1 : 0;
}

void HostObjects::FontName(uint16_t fontId, void* text)
{
    static const char16_t* names[] = {u"Helvetica", u"Geneva", u"Times", u"Courier", u"Lucida Grande"};
    // Ids 0 to 4 have a name and any other gives an empty text. The place must not hold a text
    // yet, as it is not freed.
    WriteText(text, fontId < 5 ? names[fontId] : u"");
}

// Writes three real empty texts, which SetPathFromSpec can free and replace. SpecFromPath refuses
// such a path, since its kind is empty.
void HostObjects::InitEmptyPath(void* path)
{
    auto* p = static_cast<uint8_t*>(path);
    for (int i = 0; i < 3; ++i)
        WriteText(p + i * layout_.textSize, u"");
}

// Windows ----------------------------------------------------------------------------------------

void HostObjects::Tell(HostWindow& w, WindowChange change)
{
    if (onWindowChange)
        onWindowChange(w, change);
}

// Rewrites the fields from the HostWindow, so a method that changes the window calls this
// afterwards and need not know any offset.
void HostObjects::WriteModel(HostWindow& w)
{
    uint8_t* m = w.model;
    WriteWord(m, layout_.modelDatabase, FromWord<void>(w.database ? w.database->fileUser : 0));
    if (layout_.modeIsByte)
        m[layout_.modelMode] = w.mode;
    else {
        uint32_t mode = w.mode;
        std::memcpy(m + layout_.modelMode, &mode, 4);
    }
    // Only the top bit is the status area's; the other seven bits keep their value.
    m[layout_.modelStatusArea] = uint8_t((m[layout_.modelStatusArea] & 0x7F) | (w.statusArea ? 0x80 : 0));
    if (layout_.modelFormattingBar >= 0) {
        // From version 54 on this word starts at the status area's byte. It is therefore read
        // after that byte is written, and only bit 17 is changed, which leaves the status bit in
        // the low byte alone.
        uint32_t bar = ReadWord(m, layout_.modelFormattingBar);
        bar = w.formattingBar ? (bar | 0x20000) : (bar & ~0x20000u);
        std::memcpy(m + layout_.modelFormattingBar, &bar, 4);
    }
    // The old title has its own block, which would leak if it were overwritten. In a new model the
    // place is zero and there is nothing to free.
    FreeText(m + layout_.modelTitle);
    WriteText(m + layout_.modelTitle, FromUtf8(w.title));
    WriteWord(m, layout_.modelLayout, FromWord<void>(w.layout ? w.layout->hostObject : 0));
}

HostWindow& HostObjects::OpenWindow(Database& db, const std::string& title, host::Layout* layout, uint8_t mode)
{
    auto* w = new HostWindow;
    w->model = NewObject();
    w->database = &db;
    // Without a layout the database's first one is shown; with no layouts at all it stays null and
    // the model gets a zero word.
    w->layout = layout ? layout : (db.layouts.empty() ? nullptr : &db.layouts.front());
    w->title = title;
    w->mode = mode;
    WriteModel(*w);
    Rect bounds{40, 40, 440, 640};
    if (CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &w->window) != noErr) {
        // The window is not in windows_ yet, so the title, the model and the object are released
        // here before the exception leaves.
        FreeText(w->model + layout_.modelTitle);
        FreeObject(w->model);
        delete w;
        throw std::runtime_error("window creation failed");
    }
    SetWindowKind(w->window, SInt16(layout_.hostDocumentKind));
    // The reference constant leads from a window to its model block.
    SetWRefCon(w->window, w->model);
    CFStringRef t = CFText(title);
    SetWindowTitleWithCFString(w->window, t);
    CFRelease(t);
    ShowWindow(w->window);
    // The starting point for NoticeWindowChanges, which reports only what differs from it.
    GetWindowAttributes(w->window, &w->attributes);
    // Listed before the listener is told and the window is selected, so that FindWindow and
    // FrontWindow already know it.
    windows_.push_back(w);
    host_.Log().Add("window", "open \"" + title + "\" of " + db.name);
    Tell(*w, WindowChange::Opened);
    SelectWindow(*w);
    return *w;
}

void HostObjects::CloseWindow(HostWindow& w)
{
    host_.Log().Add("window", "close \"" + w.title + "\"");
    // The listener is told while the window, its model and its title still exist. After this
    // method the caller's reference is invalid.
    Tell(w, WindowChange::Closing);
    DisposeWindow(w.window);
    FreeText(w.model + layout_.modelTitle);
    FreeObject(w.model);
    windows_.erase(std::find(windows_.begin(), windows_.end(), &w));
    delete &w;
    // Asked only after the erase, so the closed window cannot be the answer. With no window left
    // the front database is set to null.
    HostWindow* front = FrontWindow();
    host_.SetFrontDatabase(front ? front->database : nullptr);
}

// Runs after each external function call and compares every window's attributes with those last
// seen. Losing all of the three title bar controls is "secured" and having all of them back is
// "unsecured". Any other change, such as only the zoom box going, is logged as a number.
void HostObjects::NoticeWindowChanges()
{
    const WindowAttributes controls = kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowCollapseBoxAttribute;
    for (HostWindow* w : windows_) {
        WindowAttributes now = 0;
        if (GetWindowAttributes(w->window, &now) != noErr || now == w->attributes)
            continue;
        if ((now & controls) == 0 && (w->attributes & controls) != 0)
            host_.Log().Add("window", "secured \"" + w->title + "\"");
        else if ((now & controls) == controls && (w->attributes & controls) != controls)
            host_.Log().Add("window", "unsecured \"" + w->title + "\"");
        else
            host_.Log().Add("window", "attributes \"" + w->title + "\" " + std::to_string(now));
        // Remembered, so one change is reported once.
        w->attributes = now;
    }
}

// The :: below picks the system's call, as the plain name would mean this method. The front
// database follows the selected window.
void HostObjects::SelectWindow(HostWindow& w)
{
    ::SelectWindow(w.window);
    Tell(w, WindowChange::Selected);
    host_.SetFrontDatabase(w.database);
    host_.Log().Add("window", "select \"" + w.title + "\"");
}

void HostObjects::SetMode(HostWindow& w, uint8_t mode)
{
    w.mode = mode;
    WriteModel(w);
    static const char* names[] = {"Browse", "Find", "Layout", "Preview"};
    // Modes 0 to 3 have names; a higher one is still stored but logged as "?".
    host_.Log().Add("window", "mode \"" + w.title + "\" " + (mode < 4 ? names[mode] : "?"));
    Tell(w, WindowChange::ModeChanged);
}

// A null layout is accepted and gives the model a zero word.
void HostObjects::SetLayout(HostWindow& w, host::Layout* layout)
{
    w.layout = layout;
    WriteModel(w);
    host_.Log().Add("window", "layout \"" + w.title + "\" " + (layout ? layout->name : "(none)"));
}

void HostObjects::SetToolbars(HostWindow& w, bool statusArea, bool formattingBar)
{
    w.statusArea = statusArea;
    w.formattingBar = formattingBar;
    WriteModel(w);
    host_.Log().Add("window", "toolbars \"" + w.title + "\" status " + (statusArea ? "shown" : "hidden") +
                                  " formatting " + (formattingBar ? "shown" : "hidden"));
}

void HostObjects::SetTitle(HostWindow& w, const std::string& title)
{
    w.title = title;
    WriteModel(w);
    CFStringRef t = CFText(title);
    SetWindowTitleWithCFString(w.window, t);
    CFRelease(t);
    Tell(w, WindowChange::Retitled);
}

// Titles need not be unique; the window opened first is the one answered.
HostWindow* HostObjects::FindWindow(const std::string& title)
{
    for (HostWindow* w : windows_)
        if (w->title == title)
            return w;
    return nullptr;
}

// Walks the document windows from front to back, hidden ones included, and answers the first that
// is in windows_. The modal window is of another class and so is passed over.
HostWindow* HostObjects::FrontWindow(const HostWindow* except)
{
    for (WindowRef r = GetFrontWindowOfClass(kDocumentWindowClass, false); r;
         r = GetNextWindowOfClass(r, kDocumentWindowClass, false))
        for (HostWindow* w : windows_)
            if (w->window == r && w != except)
                return w;
    return nullptr;
}

std::vector<HostWindow*> HostObjects::Windows() { return windows_; }

// Only the three record commands depend on the windows: they need a front window, and its mode
// must not be 3, which SetMode names Preview. Every other command is enabled.
bool HostObjects::CommandEnabled(uint32_t command)
{
    enum : uint32_t { kNewRecord = 103, kDuplicateRecord = 104, kDeleteRecord = 105 };
    if (command != kNewRecord && command != kDuplicateRecord && command != kDeleteRecord)
        return true;
    const HostWindow* front = FrontWindow();
    return front && front->mode != 3;
}

void HostObjects::OpenModal()
{
    // One modal window at a time; a second request changes nothing and logs nothing.
    if (modal_)
        return;
    Rect bounds{100, 100, 200, 400};
    if (CreateNewWindow(kMovableModalWindowClass, kWindowNoAttributes, &bounds, &modal_) == noErr) {
        ShowWindow(modal_);
        ::SelectWindow(modal_);
        host_.Log().Add("window", "modal open");
    }
}

void HostObjects::CloseModal()
{
    if (!modal_)
        return;
    DisposeWindow(modal_);
    modal_ = nullptr;
    host_.Log().Add("window", "modal close");
    // The document window the modal one covered is active again.
    if (HostWindow* front = FrontWindow())
        HiliteWindow(front->window, true);
}

// File specs and their paths ---------------------------------------------------------------------
// A spec holds an FSRef in its first 80 bytes; a path's folder text is U+E000, the volume's name
// and each folder, every one ended by U+E000.

namespace {

constexpr char16_t kSeparator = u'\uE000';
constexpr size_t kRefSize = 80;

// Asks for the name alone, hence the 0 for the information wanted. The name comes with a length
// and no end mark. Empty when the item cannot be read.
std::string ItemName(const FSRef& ref)
{
    HFSUniStr255 name;
    if (FSGetCatalogInfo(&ref, 0, nullptr, &name, nullptr, nullptr) != noErr)
        return std::string();
    return ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(name.unicode), name.length));
}

// The item at "/" is the boot volume, so its name is the volume's.
std::string BootVolumeName()
{
    FSRef root;
    Boolean folder = false;
    return FSPathMakeRef(reinterpret_cast<const UInt8*>("/"), &root, &folder) == noErr ? ItemName(root) : "";
}

bool IsZero(const void* bytes, size_t count)
{
    auto p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
        if (p[i])
            return false;
    return true;
}

}  // namespace

uint16_t HostObjects::SetSpecFromFileRef(void* spec, const void* fsRef)
{
    if (!spec || !fsRef)
        return kFileSpecError;
    // Only the reference is copied; what follows it in the spec stays as it was.
    std::memcpy(spec, fsRef, kRefSize);
    return 0;
}

int16_t HostObjects::FileRefOfSpec(const void* spec, void* fsRef) const
{
    // A reference of nothing but zero bytes counts as a spec that was not filled.
    if (!spec || !fsRef || IsZero(spec, kRefSize))
        return fnfErr;
    std::memcpy(fsRef, spec, kRefSize);
    return noErr;
}

// Splits a file's POSIX path into a host folder and a name. "/Volumes/Data/Docs/a.txt" gives
// volume Data and the rest "/Docs/a.txt", so folder "/Data/Docs/" and name "a.txt". Any other path
// lies on the boot volume, whose name is put in front.
bool HostObjects::ItemLocation(const void* fsRef, std::string& folder, std::string& name)
{
    UInt8 posix[1024];
    if (!fsRef || FSRefMakePath(static_cast<const FSRef*>(fsRef), posix, sizeof posix) != noErr)
        return false;
    std::string rest(reinterpret_cast<const char*>(posix));
    std::string volume = BootVolumeName();
    if (rest.compare(0, 9, "/Volumes/") == 0) {
        size_t end = rest.find('/', 9);
        volume = rest.substr(9, end == std::string::npos ? std::string::npos : end - 9);
        // A volume itself has no further slash: its folder is then "/Data/" and its name is empty.
        rest = end == std::string::npos ? "/" : rest.substr(end);
    }
    const size_t slash = rest.rfind('/');
    folder = "/" + volume + rest.substr(0, slash + 1);
    name = rest.substr(slash + 1);
    return true;
}

uint16_t HostObjects::SetPathFromSpec(void* path, const void* spec)
{
    std::string folder, name;
    // The location is found first, so a failure leaves the old path whole.
    if (!path || !spec || !ItemLocation(spec, folder, name))
        return kFileSpecError;
    // The path must hold texts or zero words already, since whatever is there is freed.
    FreePath(static_cast<uint8_t*>(path));
    WritePath(static_cast<uint8_t*>(path), folder, name);
    return 0;
}

// The reverse of SetPathFromSpec. The item must exist, as FSPathMakeRef makes no reference to a
// missing one, and the spec is written only on success.
uint16_t HostObjects::SpecFromPath(const void* path, void* spec) const
{
    if (!path || !spec)
        return kFileSpecError;
    const size_t textSize = layout_.textSize;
    auto* bytes = static_cast<const uint8_t*>(path);
    std::u16string folder = ReadText(bytes + textSize);
    std::string name = ToUtf8(ReadText(bytes + 2 * textSize));
    if (ReadText(bytes) != u"filemac" || folder.empty() || folder[0] != kSeparator)
        return kFileSpecError;
    std::string posix;
    // Starts behind the leading separator, so start == 1 marks the first part, the volume.
    size_t start = 1;
    for (size_t end = folder.find(kSeparator, start); end != std::u16string::npos;
         start = end + 1, end = folder.find(kSeparator, start)) {
        std::string part = ToUtf8(folder.substr(start, end - start));
        // The boot volume adds nothing, another goes under /Volumes. The parts Data and Docs give
        // "/Volumes/Data/Docs", and on the boot volume Users gives "/Users".
        if (start == 1)
            posix = part == BootVolumeName() ? "" : "/Volumes/" + part;
        else
            posix += "/" + part;
    }
    posix += "/" + name;
    FSRef ref;
    Boolean isFolder = false;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(posix.c_str()), &ref, &isFolder) != noErr)
        return kFileSpecError;
    std::memcpy(spec, &ref, kRefSize);
    return 0;
}

}  // namespace host
