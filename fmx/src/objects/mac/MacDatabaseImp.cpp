/*
 * Answers questions about one open database by calling the host's file user, which is the pointer
 * the database handle carries. Layouts and scripts are reached through their catalogs, windows
 * through the session's window chain, and name, path and file reference through the host path of
 * the database. The Find methods run the matching enumeration with a comparing functor and return
 * its result. In the enumerations a true answer means that the callback stopped the walk. The last
 * converted database name is the only state kept here besides the bound host addresses.
 */
#include <cstring>

#include "MacImps.h"
#include "fmx/EnumCallback.h"
#include "fmx/FMX.h"
#include "fmx/FilePath.h"
#include "fmx/UniversalPath.h"
#include "kstd/auto_buffer.h"
#include "kstd/utf_compare.h"

namespace fmx::mac {

namespace {

using draco::FMFileUser;

const FMFileUser* FileUserOf(const FmDatabase& db) { return static_cast<const FMFileUser*>(db.Get()); }

// A length of 0 with a name means a zero-terminated string to be measured; any other length is
// taken as given. A null name with length 0 stays at 0.
size_t NameLength(const char* name, size_t length) { return name && length == 0 ? std::strlen(name) : length; }

struct NameKey {
    const char* name;
    size_t length;
};

template <class T>
bool MemberNameMatches(const T& value, const NameKey& key)
{
    kstd::auto_buffer<char, 256> name;
    // One template serves both kinds of member: the value type selects the handle class whose
    // GetName is called.
    std::conditional_t<std::is_same_v<T, DbLayout>, FmLayout, FmScript>(value).GetName(name);
    return kstd::utf_memicmp(name.data(), name.size(), key.name, key.length) == 0;
}

bool WindowTitleMatches(const DbWindow& value, const NameKey& key)
{
    kstd::auto_buffer<char, 256> title;
    // A window whose title cannot be read does not match, not even when the name searched for is
    // empty.
    return FmWindow(value).GetName(title) &&
           kstd::utf_memicmp(title.data(), title.size(), key.name, key.length) == 0;
}

// Walks a catalog's members 1 to count; an index without a key is skipped.
template <class T>
bool EnumMembers(void* catalog, unsigned short (*count)(const void*),
                 bool (*keyOf)(const void*, unsigned short, HostKeyHolder&), const EnumCallback<T>& callback)
{
    if (!catalog)
        return false;
    // The count is read once, so members added during the walk are not visited. The index is wider
    // than the count on purpose: with 65535 members a 16-bit index would wrap to 0 and the loop
    // would not end.
    unsigned short members = count(catalog);
    for (unsigned index = 1; index <= members; ++index) {
        HostKeyHolder holder;
        if (!keyOf(catalog, uint16_t(index), holder))
            continue;
        T value;
        value.catalog = catalog;
        value.key = holder.ToKey();
        if (callback.Call(value))
            return true;
    }
    return false;
}

// Member names longer than the host allows (100 bytes) are not searched.
constexpr size_t kMaxMemberName = 100;

}  // namespace

void* MacDatabaseImp::GetLayoutCatalog(const FmDatabase& db)
{
    static BoundMember<draco::FMLayoutCatalog* (FMFileUser::*)() const> member;
    return (FileUserOf(db)->*member.Get(kEngineLibrary, "__ZNK5Draco10FMFileUser16GetLayoutCatalogEv"))();
}

void* MacDatabaseImp::GetScriptCatalog(const FmDatabase& db)
{
    static BoundMember<draco::FMScriptCatalog* (FMFileUser::*)() const> member;
    return (FileUserOf(db)->*member.Get(kEngineLibrary, "__ZNK5Draco10FMFileUser16GetScriptCatalogEv"))();
}

void* MacDatabaseImp::GetDefaultWindow(const FmDatabase& db)
{
    static BoundMember<draco::FMWindowModel* (FMFileUser::*)() const> member;
    return (FileUserOf(db)->*member.Get(kEngineLibrary, "__ZNK5Draco10FMFileUser16GetDefaultWindowEv"))();
}

const void* MacDatabaseImp::GetUniversalPath(const FmDatabase& db)
{
    // The file user may hold no path object. The host's own empty path then stands in, so callers
    // can read its parts without a case of their own.
    if (const void* path = fields::DatabasePath(db.Get()))
        return path;
    static BoundAddress<const void*> empty;
    return empty.Datum(kEngineLibrary, "__ZN5Draco27kSupport_EmptyUniversalPathE");
}

// The name is the last part of the database's host path. The kept conversion is looked up by the
// characters themselves and not by database, so a renamed file cannot yield an old name, while
// reading two databases in turn converts each time.
size_t MacDatabaseImp::GetName(const FmDatabase& db, kstd::basic_buffer<char>& out)
{
    const void* text = HostPath::PartOf(GetUniversalPath(db), HostPath::kName);
    const uint16_t* units = hosttext::Characters(text);
    uint32_t count = hosttext::Length(text);
    if (const std::vector<char>* utf8 = name_.Find(units, count)) {
        out.assign(utf8->data(), utf8->size());
        return out.size();
    }
    // Converting into a local buffer leaves out untouched when the host fails; only the 0 returned
    // tells the caller.
    kstd::auto_buffer<char, 256> name;
    if (!hosttext::GetUTF8(text, name))
        return 0;
    name_.Remember(units, count, name.data(), name.size());
    out.assign(name.data(), name.size());
    return out.size();
}

void MacDatabaseImp::GetFilePath(const FmDatabase& db, FilePath& out)
{
    // On failure the result is reset, so the caller does not see a half-filled path or the one
    // passed in.
    if (!FromUniversalPath(out, GetUniversalPath(db)))
        out = FilePath();
}

bool MacDatabaseImp::GetFileRef(const FmDatabase& db, FSRefHolder& out)
{
    // The host's platform file spec as the layer builds it: {FSRef, host text}.
    struct PlatformSpec {
        uint8_t ref[80] = {};
        HostText text;
    } spec;
    static BoundMember<draco::Error (draco::UniversalPath::*)(draco::FilePlatformSpec&, draco::Encoding, bool, bool)
                           const>
        makeSpec;
    auto path = static_cast<const draco::UniversalPath*>(GetUniversalPath(db));
    draco::Error error = (path->*makeSpec.Get(GetSupportLibraryName(),
                                              "__ZNK5Draco13UniversalPath16MakePlatformSpecERNS_16FilePlatformSpecEN7Unicode8EncodingEbb"))(
        *reinterpret_cast<draco::FilePlatformSpec*>(&spec), draco::kEncodingUTF8, true, true);
    // The first of two steps: the host turns its path into a platform spec, and only a spec made
    // without error is asked for its file reference.
    if (TakeErrorIndex(error) != 0)
        return false;
    static BoundMember<short (draco::FilePlatformSpec::*)(void*) const> getRef;
    // The reference is received in a local array, and out changes only after both host calls have
    // succeeded. After a failure it still holds what it held before, its valid flag included, so
    // callers must go by the return value.
    uint8_t ref[80];
    auto* platformSpec = reinterpret_cast<const draco::FilePlatformSpec*>(&spec);
    if ((platformSpec->*getRef.Get(GetSupportLibraryName(), "__ZNK5Draco16FilePlatformSpec10GetFileRefEP5FSRef"))(ref) !=
        0)
        return false;
    std::memcpy(out.ref, ref, sizeof ref);
    out.valid = true;
    return true;
}

FmWindow MacDatabaseImp::FindWindow(const FmDatabase& db, const char* name, size_t length)
{
    length = NameLength(name, length);
    // Titles of up to 255 bytes are searched; from 256 the answer is a null window without any
    // walk.
    if (length >= 256)
        return FmWindow();
    NameKey key{name, length};
    FindObjectEnumFunctor<DbWindow, NameKey> find(key, WindowTitleMatches);
    db.EnumWindows(EnumCallback<DbWindow>(find));
    return FmWindow(find.Result());
}

bool MacDatabaseImp::EnumWindows(const FmDatabase& db, const EnumCallback<DbWindow>& callback)
{
    // The chain holds the windows of all databases, so each is compared with db before the
    // callback sees it. The next window is fetched after the callback returns, so a callback must
    // not close the window it was given and let the walk go on.
    for (FmWindow w = FmWindow::GetFront(); !w.IsNull(); w = w.GetNext())
        if (w.GetDatabase() == db && callback.Call(DbWindow{w.Get()}))
            return true;
    return false;
}

DbLayout MacDatabaseImp::FindLayout(const FmDatabase& db, const char* name, size_t length)
{
    length = NameLength(name, length);
    // A name of exactly 100 bytes is still searched.
    if (length > kMaxMemberName)
        return DbLayout();
    NameKey key{name, length};
    FindObjectEnumFunctor<DbLayout, NameKey> find(key, MemberNameMatches<DbLayout>);
    EnumLayouts(db, EnumCallback<DbLayout>(find));
    return find.Result();
}

bool MacDatabaseImp::EnumLayouts(const FmDatabase& db, const EnumCallback<DbLayout>& callback)
{
    // A database without a layout catalog gives false, the same answer as a walk that no callback
    // stopped.
    return EnumMembers(GetLayoutCatalog(db), MacLayoutImp::GetMemberCount, MacLayoutImp::GetLayoutKey, callback);
}

DbScript MacDatabaseImp::FindScript(const FmDatabase& db, const char* name, size_t length)
{
    length = NameLength(name, length);
    if (length > kMaxMemberName)
        return DbScript();
    NameKey key{name, length};
    FindObjectEnumFunctor<DbScript, NameKey> find(key, MemberNameMatches<DbScript>);
    EnumScripts(db, EnumCallback<DbScript>(find));
    return find.Result();
}

bool MacDatabaseImp::EnumScripts(const FmDatabase& db, const EnumCallback<DbScript>& callback)
{
    return EnumMembers(GetScriptCatalog(db), MacScriptImp::GetMemberCount, MacScriptImp::GetScriptKey, callback);
}

void MacDatabaseImp::GetFontName(const FmDatabase& db, uint16_t fontId, kstd::basic_buffer<unsigned short>& out)
{
    // The host's font mapper of a database: {0, the file user}.
    uint32_t mapper[2] = {0, uint32_t(uintptr_t(db.Get()))};
    static BoundMember<draco::TextResult (draco::DBFontMapper::*)(unsigned short) const> member;
    // The host reads the two words above as its mapper object, so they must stay alive until the
    // call returns.
    auto* fontMapper = reinterpret_cast<const draco::DBFontMapper*>(mapper);
    draco::TextResult name = (fontMapper->*member.Get(GetDBEngineLibraryName(),
                                                      "__ZNK5Draco12DBFontMapper11GetFontNameEt"))(fontId);
    // The text answered belongs to this function, and the destructor of its type does nothing. It
    // therefore has to be destroyed by hand on both ways out, also when assign throws for lack of
    // memory.
    try {
        out.assign(hosttext::Characters(name.bytes), hosttext::Length(name.bytes));
    } catch (...) {
        hosttext::Destroy(name.bytes);
        throw;
    }
    // This comes after the copy, because the characters handed to assign lie in the text's own
    // storage.
    hosttext::Destroy(name.bytes);
}

}  // namespace fmx::mac
