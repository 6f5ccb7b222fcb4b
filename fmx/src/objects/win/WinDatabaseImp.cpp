// Databases, layouts and scripts of an old Windows host through its function table.
#include <cstring>
#include <string_view>

#include "HostFunctions.h"
#include "WinImps.h"
#include "fmx/EnumCallback.h"
#include "fmx/FilePath.h"

namespace fmx::win {

namespace {

// Queries call host table entries through HostFn and unpack the byte records these fill; counted
// strings in them start with their length byte. The enumerators hand handles to a callback until
// it answers true, and finding a window or layout runs on them with a lambda that compares names
// and keeps the match. FindScript asks the host directly instead. Layout and script handles pair
// the database pointer with a key, and that pointer goes back to the host as the catalog. Nothing
// is cached here between calls.
constexpr size_t kFileInfoSize = 1024;
// Byte offsets into the file record, except kObjectName, which is an offset into the host's
// database object itself.
constexpr size_t kFileInfoName = 12, kFileInfoLocation = 268, kObjectName = 276;
constexpr uint32_t kNamedByHost = 0x40000;
// FindScript writes the name at this offset of its 512-byte record; the longest one ends at 37 +
// 250 = 287.
constexpr size_t kScriptNameOffset = 37, kMaxScriptName = 250;



// Host function 177 on a record whose first int16 is 1; false when the host refuses.
bool FileInfo(void* database, uint8_t* record)
{
    // Cleared first, so that a field the host leaves alone reads as zero.
    std::memset(record, 0, kFileInfoSize);
    const int16_t one = 1;
    std::memcpy(record, &one, sizeof one);
    // Only the low byte of the answer counts; the higher bits are masked off.
    return (HostFn<uint64_t (*)(void*, uint8_t*)>(kFileInfo)(database, record) & 0xFF) != 0;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// The form of the location decides: a drive or UNC path becomes a system path, anything else is
// taken as the name of a served database and joined with the host name stored behind it. Out stays
// empty when the host refuses.
void WinDatabaseImp::GetFilePath(const FmDatabase& db, FilePath& out)
{
    alignas(4) uint8_t record[kFileInfoSize];
    out = FilePath();
    if (!FileInfo(db.Get(), record))
        return;
    char* location = reinterpret_cast<char*>(record + kFileInfoLocation);
    // Bounds strlen. With all 259 bytes used, the counted name behind the text starts at 268 + 259
    // + 1 = 528 and ends by 784, still within the 1024 bytes.
    location[259] = '\0';
    const size_t locationLength = std::strlen(location);
    uint8_t* after = record + kFileInfoLocation + locationLength + 1;
    uint32_t flags = 0;
    std::memcpy(&flags, record + 4, sizeof flags);
    // With this flag the name comes from the database object and replaces the one in the record,
    // length byte included, so the URL is built from the same place either way.
    if (flags & kNamedByHost) {
        const uint8_t* own = static_cast<const uint8_t*>(db.Get()) + kObjectName;
        std::memcpy(after, own, size_t(own[0]) + 1);
    }
    // The separator is required: C:\a counts as a drive path, C:a does not.
    const bool drive = locationLength >= 3 && location[1] == ':' && IsSeparator(location[2]);
    const bool unc = locationLength >= 2 && IsSeparator(location[0]) && IsSeparator(location[1]);
    if (drive || unc) {
        out.AssignSystemPath(location, locationLength);
        return;
    }
    // A database served by another host: "fmnet:/<host>/<name>".
    const std::string url = "fmnet:/" + std::string(reinterpret_cast<const char*>(after + 1), after[0]) + "/" +
                            std::string(location, locationLength);
    // Location Sales with the counted name annex gives fmnet:/annex/Sales. On refusal, whatever
    // the attempt left in out is dropped.
    if (!out.AssignURL(url.c_str(), url.size()))
        out = FilePath();
}

size_t WinDatabaseImp::GetName(const FmDatabase& db, kstd::basic_buffer<char>& out)
{
    alignas(4) uint8_t record[kFileInfoSize];
    out.resize(0);
    if (!FileInfo(db.Get(), record))
        return 0;
    out.append(reinterpret_cast<const char*>(record + kFileInfoName + 1), record[kFileInfoName]);
    return out.size();
}

bool WinDatabaseImp::EnumWindows(const FmDatabase& db, const EnumCallback<DbWindow>& callback)
{
    // Windows of other databases answer false, which keeps the session's walk going without
    // calling the callback.
    auto mine = [&](const DbWindow& w) { return FmWindow(w).GetDatabase() == db && callback.Call(w); };
    return WinSessionImp().EnumWindows(FmSession::GetCurrent(), EnumCallback<DbWindow>(mine));
}

FmWindow WinDatabaseImp::FindWindow(const FmDatabase& db, const char* name, size_t length)
{
    const std::string_view wanted(name ? name : "", NameLength(name, length));
    if (wanted.size() >= 64)
        return FmWindow();
    DbWindow found;
    auto find = [&](const DbWindow& w) {
        kstd::auto_buffer<char, 64> title;
        FmWindow(w).GetName(title);
        if (!SameNameIgnoringCase(ViewOf(title), wanted))
            return false;
        found = w;
        return true;
    };
    EnumWindows(db, EnumCallback<DbWindow>(find));
    return FmWindow(found);
}

bool WinDatabaseImp::EnumLayouts(const FmDatabase& db, const EnumCallback<DbLayout>& callback)
{
    const int16_t count = HostFn<int16_t (*)(void*)>(kLayoutCount)(db.Get());
    for (int16_t index = 1; index <= count; ++index) {
        HostKeyHolder key;
        // The host gets a pointer to this copy, so a write through it cannot disturb the loop
        // counter.
        int16_t at = index;
        HostFn<void (*)(uint8_t*, void*, int16_t*, uint8_t*)>(kLayoutKeyAt)(&key.length, db.Get(), &at, &key.length);
        if (callback.Call(DbLayout{db.Get(), key.ToKey()}))
            return true;
    }
    return false;
}

DbLayout WinDatabaseImp::FindLayout(const FmDatabase& db, const char* name, size_t length)
{
    const std::string_view wanted(name ? name : "", NameLength(name, length));
    DbLayout found;
    // Layout names are read back with at most 63 bytes, so a longer wanted name could not match.
    if (wanted.size() >= 64)
        return found;
    auto find = [&](const DbLayout& layout) {
        kstd::auto_buffer<char, 64> layoutName;
        FmLayout(layout).GetName(layoutName);
        if (!SameNameIgnoringCase(ViewOf(layoutName), wanted))
            return false;
        found = layout;
        return true;
    };
    try {
        EnumLayouts(db, EnumCallback<DbLayout>(find));
    } catch (...) {
        // A step that fails ends the walk quietly.
    }
    return found;
}

DbScript WinDatabaseImp::FindScript(const FmDatabase& db, const char* name, size_t length)
{
    const size_t size = NameLength(name, length);
    if (!name || size == 0 || size > kMaxScriptName)
        return DbScript();
    alignas(4) uint8_t record[512] = {};
    std::memcpy(record + kScriptNameOffset, name, size);
    int16_t nameLength = int16_t(size);
    // The record carries the name in and, on success, the key out, at its very start.
    if (!HostFn<uint8_t (*)(uint8_t*, void*, int16_t*, uint8_t*)>(kFindScript)(record, db.Get(), &nameLength, record))
        return DbScript();
    HostKeyHolder key;
    std::memcpy(&key, record, sizeof key);
    return DbScript{db.Get(), key.ToKey()};
}

bool WinDatabaseImp::EnumScripts(const FmDatabase& db, const EnumCallback<DbScript>& callback)
{
    void* walker = nullptr;
    // A walk that did not begin must not be ended, hence the return before the loop.
    if (!HostFn<uint8_t (*)(void*, void**)>(kBeginScriptWalk)(db.Get(), &walker))
        return false;
    bool stopped = false;
    try {
        for (;;) {
            HostKeyHolder key;
            if (!HostFn<uint8_t (*)(void*, int32_t, uint8_t*)>(kNextScript)(walker, 0, &key.length))
                break;
            if (callback.Call(DbScript{db.Get(), key.ToKey()})) {
                stopped = true;
                break;
            }
        }
    } catch (...) {
        // A step that fails ends the walk quietly; the walk is ended all the same.
    }
    // Reached after a normal end, a stop by the callback and an exception alike, so the host's
    // walker is released in all three. After an exception the answer is false.
    HostFn<void (*)(void*)>(kEndScriptWalk)(walker);
    return stopped;
}

void WinLayoutImp::GetName(const FmLayout& layout, kstd::basic_buffer<char>& out)
{
    alignas(4) uint8_t record[256] = {};
    const DbLayout& value = layout.Value();
    HostFn<void (*)(uint8_t*, void*, const uint8_t*, int32_t, uint8_t*)>(kLayoutName)(record, value.catalog,
                                                                                   value.key.Counted(), 0, record);
    out.resize(0);
    // The length byte is capped at 63, which is the bound the 64-byte buffers of the callers count
    // on.
    out.append(reinterpret_cast<const char*>(record + 1), CountedLength(record, 63));
}

bool WinLayoutImp::IsVisible(const FmLayout& layout)
{
    const DbLayout& value = layout.Value();
    // Takes two host calls: the value that entry 28 gives for the key is what entry 26 turns into
    // the yes or no.
    const int32_t v = HostFn<int32_t (*)(void*, const uint8_t*)>(kLayoutVisibleValue)(value.catalog, value.key.Counted());
    return HostFn<uint8_t (*)(void*, int32_t)>(kLayoutVisibleAnswer)(value.catalog, v) != 0;
}

FmDatabase WinLayoutImp::GetDatabase(const FmLayout& layout) { return FmDatabase(Database{layout.Value().catalog}); }

void WinScriptImp::GetName(const FmScript& script, kstd::basic_buffer<char>& out)
{
    alignas(4) uint8_t record[256] = {};
    const DbScript& value = script.Value();
    HostFn<void (*)(uint8_t*, void*, const uint8_t*, uint8_t*)>(kScriptName)(record, value.catalog,
                                                                          value.key.Counted(), record);
    out.resize(0);
    out.append(reinterpret_cast<const char*>(record + 1), record[0]);
}

FmDatabase WinScriptImp::GetDatabase(const FmScript& script) { return FmDatabase(Database{script.Value().catalog}); }

}  // namespace fmx::win
