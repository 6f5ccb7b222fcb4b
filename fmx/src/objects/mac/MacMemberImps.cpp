// Layouts and scripts: members of the two catalogs a database's file user hands out.
#include "MacImps.h"
#include <memory>

#include "fmx/FMX.h"
#include "fmx/Plugin.h"

namespace fmx::mac {

namespace {

using draco::DBCatalog;
using draco::DBData;
using draco::FMLayoutCatalog;
using draco::FMScriptCatalog;
using draco::HBAbstractKey;

// Passes the key's own bytes to the host without a copy, so the reference holds only while the
// HostKey lives. Counted() points at a leading byte followed by size() key bytes, as the copy in
// Perform shows.
const HBAbstractKey& KeyArg(const HostKey& key) { return *reinterpret_cast<const HBAbstractKey*>(key.Counted()); }

// Both catalogs share this, since it calls the base class member. The member type and the mangled
// name must change together: the suffix Eb stands for one bool parameter and Ev for none, and a
// mismatch would pass the wrong arguments.
unsigned short CatalogMemberCount(const void* catalog)
{
    auto* c = static_cast<const DBCatalog*>(catalog);
    if (HostVersion() >= 55) {
        static BoundMember<unsigned short (DBCatalog::*)(bool) const> count;
        return (c->*count.Get(kEngineLibrary, "__ZNK5Draco9DBCatalog14GetMemberCountEb"))(false);
    }
    static BoundMember<unsigned short (DBCatalog::*)() const> count;
    return (c->*count.Get(kEngineLibrary, "__ZNK5Draco9DBCatalog14GetMemberCountEv"))();
}

FmDatabase CatalogDatabase(const void* catalog) { return FmDatabase(Database{fields::GetCatalogFileUser(catalog)}); }

}  // namespace

// Asks getName for the text, then turns it into UTF-8 in out. kept, units and converted belong to
// the caller and live across calls, so a name that converted still holds needs neither a new Data
// nor a second conversion. Any exception ends here: a failed read, like a member without a name,
// leaves out empty.
void ReadMemberName(bool (*getName)(const void*, const HostKey&, Data&), const void* catalog, const HostKey& key,
                    std::unique_ptr<Data>& kept, std::vector<uint16_t>& units, LastConversion& converted,
                    kstd::basic_buffer<char>& out)
{
    try {
        if (!kept)
            kept.reset(Data::New());
        if (getName(catalog, key, *kept)) {
            const Text& text = kept->GetAsText();
            uint32_t characters = text.GetSize();
            units.resize(characters);
            text.GetUnicode(units.data(), 0, characters);
            // The lookup goes by the UTF-16 text just read, not by the key, so a renamed member
            // does not get its old name.
            if (const std::vector<char>* utf8 = converted.Find(units.data(), characters)) {
                out.assign(utf8->data(), utf8->size());
                return;
            }
            // Six bytes for each UTF-16 unit and one for the terminator: a 10-unit name gets 61
            // bytes. UTF-8 needs at most three per unit, so the text fits.
            out.resize(size_t(characters) * 6 + 1);
            text.GetBytes(out.data(), uint32_t(out.size()), 0, kTextEnd, kEncoding_UTF8);
            out.resize(::strnlen(out.data(), out.size()));
            converted.Remember(units.data(), characters, out.data(), out.size());
            return;
        }
    } catch (...) {
    }
    out.resize(0, false);
}

unsigned short MacLayoutImp::GetMemberCount(const void* catalog) { return CatalogMemberCount(catalog); }

// The host writes the key straight into the holder, which is passed off as an HBAbstractKey. No
// table proxy is given.
bool MacLayoutImp::GetLayoutKey(const void* catalog, unsigned short index, HostKeyHolder& key)
{
    static BoundMember<bool (FMLayoutCatalog::*)(unsigned short, HBAbstractKey&, bool, const draco::DBTableProxy*)
                           const>
        member;
    auto* c = static_cast<const FMLayoutCatalog*>(catalog);
    auto& k = *reinterpret_cast<HBAbstractKey*>(&key);
    return (c->*member.Get(kEngineLibrary,
                           "__ZNK5Draco15FMLayoutCatalog12GetLayoutKeyEtRNS_13HBAbstractKeyEbPKNS_12DBTableProxyE"))(
        index, k, true, nullptr);
}

// From 55 on the engine's symbol is GetMemberName, before that GetLayoutName. The signature is the
// same, so one typedef serves both branches.
bool MacLayoutImp::GetLayoutName(const void* catalog, const HostKey& key, Data& name)
{
    typedef bool (FMLayoutCatalog::*NameMember)(const HBAbstractKey&, DBData&) const;
    auto* c = static_cast<const FMLayoutCatalog*>(catalog);
    auto& n = reinterpret_cast<DBData&>(name);
    if (HostVersion() >= 55) {
        static BoundMember<NameMember> member;
        return (c->*member.Get(kEngineLibrary,
                               "__ZNK5Draco15FMLayoutCatalog13GetMemberNameERKNS_13HBAbstractKeyERNS_6DBDataE"))(
            KeyArg(key), n);
    }
    static BoundMember<NameMember> member;
    return (c->*member.Get(kEngineLibrary,
                           "__ZNK5Draco15FMLayoutCatalog13GetLayoutNameERKNS_13HBAbstractKeyERNS_6DBDataE"))(
        KeyArg(key), n);
}

bool MacLayoutImp::IsLayoutHidden(const void* catalog, const HostKey& key)
{
    static BoundMember<bool (FMLayoutCatalog::*)(const HBAbstractKey&) const> member;
    auto* c = static_cast<const FMLayoutCatalog*>(catalog);
    return (c->*member.Get(kEngineLibrary, "__ZNK5Draco15FMLayoutCatalog14IsLayoutHiddenERKNS_13HBAbstractKeyE"))(
        KeyArg(key));
}

void MacLayoutImp::GetName(const FmLayout& layout, kstd::basic_buffer<char>& out)
{
    ReadMemberName(GetLayoutName, layout.Value().catalog, layout.Value().key, name_, units_, converted_, out);
}

bool MacLayoutImp::IsVisible(const FmLayout& layout)
{
    return !IsLayoutHidden(layout.Value().catalog, layout.Value().key);
}

FmDatabase MacLayoutImp::GetDatabase(const FmLayout& layout) { return CatalogDatabase(layout.Value().catalog); }

unsigned short MacScriptImp::GetMemberCount(const void* catalog) { return CatalogMemberCount(catalog); }

// Three engine forms: up to 52 without a type filter, 53 and 54 with one, and from 55 with the
// filter's type under another name. The filter is passed as 0 and the last flag as true.
bool MacScriptImp::GetScriptKey(const void* catalog, unsigned short index, HostKeyHolder& key)
{
    auto* c = static_cast<const FMScriptCatalog*>(catalog);
    auto& k = *reinterpret_cast<HBAbstractKey*>(&key);
    int v = HostVersion();
    if (v <= 52) {
        static BoundMember<bool (FMScriptCatalog::*)(unsigned short, HBAbstractKey&, bool) const> member;
        return (c->*member.Get(kEngineLibrary, "__ZNK5Draco15FMScriptCatalog12GetScriptKeyEtRNS_13HBAbstractKeyEb"))(
            index, k, true);
    }
    // The two later forms differ only in the filter's type: an enumeration passed as an int.
    typedef bool (FMScriptCatalog::*FilteredKey)(unsigned short, HBAbstractKey&, int, bool) const;
    // Up to 54 the enumeration is nested in FMScriptCatalog; from 55 it sits in DBTypeFilter
    // directly under the namespace. That changes the mangled name, so the two need separate
    // symbols although the arguments are the same.
    if (v <= 54) {
        static BoundMember<FilteredKey> member;
        return (c->*member.Get(kEngineLibrary, "__ZNK5Draco15FMScriptCatalog12GetScriptKeyEtRNS_13HBAbstractKeyENS0_"
                                               "10TypeFilter10FilterTypeEb"))(index, k, 0, true);
    }
    static BoundMember<FilteredKey> member;
    return (c->*member.Get(kEngineLibrary, "__ZNK5Draco15FMScriptCatalog12GetScriptKeyEtRNS_13HBAbstractKeyENS_"
                                           "12DBTypeFilter10FilterTypeEb"))(index, k, 0, true);
}

bool MacScriptImp::GetScriptName(const void* catalog, const HostKey& key, Data& name)
{
    typedef bool (FMScriptCatalog::*NameMember)(const HBAbstractKey&, DBData&) const;
    auto* c = static_cast<const FMScriptCatalog*>(catalog);
    auto& n = reinterpret_cast<DBData&>(name);
    if (HostVersion() >= 55) {
        static BoundMember<NameMember> member;
        return (c->*member.Get(kEngineLibrary,
                               "__ZNK5Draco15FMScriptCatalog13GetMemberNameERKNS_13HBAbstractKeyERNS_6DBDataE"))(
            KeyArg(key), n);
    }
    static BoundMember<NameMember> member;
    return (c->*member.Get(kEngineLibrary,
                           "__ZNK5Draco15FMScriptCatalog13GetScriptNameERKNS_13HBAbstractKeyERNS_6DBDataE"))(
        KeyArg(key), n);
}

void MacScriptImp::GetName(const FmScript& script, kstd::basic_buffer<char>& out)
{
    ReadMemberName(GetScriptName, script.Value().catalog, script.Value().key, name_, units_, converted_, out);
}

FmDatabase MacScriptImp::GetDatabase(const FmScript& script) { return CatalogDatabase(script.Value().catalog); }

// Calls a script in its database's default window model. Nothing is handed to the host until the
// session is idle and both model and runtime are found; then the call takes the form that fits the
// host version. A busy session gives kScriptBusy, a missing object or a host error
// kScriptHostError.
int MacScriptImp::Perform(const FmScript& script, uint8_t control, const Data* parameter)
{
    FmSession session = FmSession::GetCurrent();
    if (!session.IsIdle(false))
        return kScriptBusy;
    FmDatabase db = GetDatabase(script);
    // The static casts rely on RegisterPlatformImplementations having registered the Mac classes
    // for databases and sessions.
    auto& databases = static_cast<MacDatabaseImp&>(ImplementationOf<FmDatabaseImp>());
    auto* model = static_cast<draco::FMWindowModel*>(databases.GetDefaultWindowModel(db));
    auto& sessions = static_cast<MacSessionImp&>(ImplementationOf<FmSessionImp>());
    Runtime* runtime = sessions.GetScriptRuntime(session);
    if (!model || !runtime)
        return kScriptHostError;

    // The host takes the parameter value and frees it.
    std::unique_ptr<Data> value(Data::New());
    // With a null or empty parameter the host still gets a Data object, just a new one with
    // nothing copied in.
    if (parameter && !parameter->IsEmpty())
        CopyDataByType(*parameter, *value);
    HostKeyHolder holder;
    // Copies the leading byte and size() key bytes only, so a 3-byte key reads 4 bytes and nothing
    // beyond them.
    std::memcpy(&holder, script.Value().key.Counted(), 1 + script.Value().key.size());
    auto& key = *reinterpret_cast<const draco::HBSerialKey5*>(&holder);
    // The host's value is one higher than control. It needs 16 bits, since control 255 becomes
    // 256, which a uint8_t would wrap to 0.
    uint16_t hostControl = uint16_t(control + 1);
    draco::Error error{};
    int v = HostVersion();
    // Ownership is given up only here, so an exception while the parameter is copied still frees
    // the value.
    auto* data = reinterpret_cast<DBData*>(value.release());
    if (v < 54) {
        // Before 54 two bools come ahead of the control value and one follows it; there is no
        // trigger state.
        static BoundMember<draco::Error (Runtime::*)(draco::FMWindowModel&, const draco::HBSerialKey5&, const DBData*,
                                                     bool, bool, unsigned short, bool)>
            call;
        error = (runtime->*call.Get(kEngineLibrary,
                                    "__ZN5Draco17ScriptRuntimeBase10CallScriptERNS_13FMWindowModelERKNS_"
                                    "11HBSerialKeyILi5EEEPKNS_6DBDataEbbtb"))(*model, key, data, false, false,
                                                                              hostControl, false);
    } else if (v == 54) {
        // In 54 the two leading bools are gone and a TriggerState pointer, here null, closes the
        // list.
        static BoundMember<draco::Error (Runtime::*)(draco::FMWindowModel&, const draco::HBSerialKey5&, const DBData*,
                                                     unsigned short, bool, draco::TriggerState*)>
            call;
        error = (runtime->*call.Get(kEngineLibrary,
                                    "__ZN5Draco17ScriptRuntimeBase10CallScriptERNS_13FMWindowModelERKNS_"
                                    "11HBSerialKeyILi5EEEPKNS_6DBDataEtbPNS_12TriggerStateE"))(
            *model, key, data, hostControl, false, nullptr);
    } else if (v == 55) {
        // 55 differs from 54 only in taking the parameter as non-const, which the symbol shows as
        // PNS_ where 54 has PKNS_.
        static BoundMember<draco::Error (Runtime::*)(draco::FMWindowModel&, const draco::HBSerialKey5&, DBData*,
                                                     unsigned short, bool, draco::TriggerState*)>
            call;
        error = (runtime->*call.Get(kEngineLibrary,
                                    "__ZN5Draco17ScriptRuntimeBase10CallScriptERNS_13FMWindowModelERKNS_"
                                    "11HBSerialKeyILi5EEEPNS_6DBDataEtbPNS_12TriggerStateE"))(
            *model, key, data, hostControl, false, nullptr);
    } else {
        // From 56 on a last ScriptStackElementScript** parameter is added, passed as null.
        static BoundMember<draco::Error (Runtime::*)(draco::FMWindowModel&, const draco::HBSerialKey5&, DBData*,
                                                     unsigned short, bool, draco::TriggerState*,
                                                     draco::ScriptStackElementScript**)>
            call;
        error = (runtime->*call.Get(kEngineLibrary,
                                    "__ZN5Draco17ScriptRuntimeBase10CallScriptERNS_13FMWindowModelERKNS_"
                                    "11HBSerialKeyILi5EEEPNS_6DBDataEtbPNS_12TriggerStateEPPNS_"
                                    "24ScriptStackElementScriptE"))(*model, key, data, hostControl, false, nullptr,
                                                                    nullptr);
    }
    return TakeErrorIndex(error) == 0 ? kScriptOK : kScriptHostError;
}

}  // namespace fmx::mac
