// The members of the host's classes: each answers from the host's objects of this process.
#include "draco/Draco.h"

#include <cstring>

#include "fmx/FMX.h"
#include "host/Calculation.h"
#include "host/HostObjects.h"

using host::HostObjects;

namespace {

// The pointer is dereferenced without a test, so a host must be current before a member below is
// called. EmptyPathInit, which can run earlier, asks Current() itself.
HostObjects& Objects() { return *HostObjects::Current(); }

Draco::Error MakeError(uint16_t index) { return Draco::Error{index, 0}; }

// Views the same object under its other type; nothing is copied, so what the host writes lands in
// the caller's DBData.
fmx::Data& AsData(Draco::DBData& d) { return reinterpret_cast<fmx::Data&>(d); }

// The four CallScript overloads end here. The runtime they were called on is not used: the current
// host runs the script, and its result code becomes the Error's index.
Draco::Error RunScript(Draco::ScriptRuntimeBase*, Draco::FMWindowModel& window, const Draco::HBAbstractKey& key,
                       const Draco::DBData* parameter, unsigned short control)
{
    // CallScript takes a parameter that is not const, so the const is cast away. A null parameter
    // stays null.
    auto* param = reinterpret_cast<fmx::Data*>(const_cast<Draco::DBData*>(parameter));
    return MakeError(Objects().CallScript(&window, &key, param, control));
}

}  // namespace

namespace Draco {

UniversalPath kSupport_EmptyUniversalPath;

namespace {
// Fills the empty path's texts once the image is loaded into a host.
struct EmptyPathInit {
    // Runs during static initialization. The path is defined above in the same source, so it is
    // already constructed here; moving it below emptyPathInit would fill an object whose
    // constructor has yet to run. With no current host the path stays as constructed.
    EmptyPathInit()
    {
        if (HostObjects::Current())
            HostObjects::Current()->InitEmptyPath(&kSupport_EmptyUniversalPath);
    }
} emptyPathInit;
}  // namespace

void Error::SetErrorIndex(unsigned short index) { mIndex = index; }
void Error::SetErrorIndexInternal(unsigned short index) { mIndex = index; }

// Even an empty string gets a text written, so the destructor can call FreeText without asking how
// the object was made.
unistring::unistring() { Objects().WriteText(this, u""); }
// Reads the other string's units and writes them anew, since each string's destructor frees its
// own text.
unistring::unistring(const unistring& other) { Objects().WriteText(this, Objects().ReadText(&other)); }
unistring::~unistring() { Objects().FreeText(this); }
unistring::unistring(FontTag, unsigned short fontId) { Objects().FontName(fontId, this); }

bool unistring::ConvertFromNonUnichars(const char* bytes, unsigned long count, Unicode::Encoding encoding)
{
    // Null with a count of 0 is accepted and gives an empty string. Null with any other count is
    // refused before the old text is touched.
    if (!bytes && count)
        return false;
    fmx::TextAutoPtr t;
    // An encoding other than UTF-8 is read as the native one.
    t->AssignWithLength(bytes, uint32_t(count), encoding == Unicode::kEncodingUTF8 ? fmx::kEncoding_UTF8 : fmx::kEncoding_Native);
    std::u16string units(t->GetSize(), u'\0');
    t->GetUnicode(reinterpret_cast<uint16_t*>(units.data()), 0, uint32_t(units.size()));
    // WriteText also serves the constructors, where there is no earlier text to release, so the
    // old one is freed here first. The new units are already complete in a local string by then.
    Objects().FreeText(this);
    Objects().WriteText(this, units);
    return true;
}

// The count is the buffer's capacity on entry and the number of bytes written on success. On
// failure both buffer and count stay as they were. No terminating zero is added.
bool unistring::ConvertToNonUnichars(char* bytes, unsigned long* count, Unicode::Encoding encoding) const
{
    if (!bytes || !count)
        return false;
    std::u16string units = Objects().ReadText(this);
    fmx::TextAutoPtr t;
    t->AssignUnicodeWithLength(reinterpret_cast<const uint16_t*>(units.data()), uint32_t(units.size()));
    // Four bytes for each UTF-16 unit cover both encodings, and one more leaves room for the
    // terminator: 3 units give 13 bytes.
    std::string out(units.size() * 4 + 1, '\0');
    t->GetBytes(out.data(), uint32_t(out.size()), 0, fmx::kTextEnd,
                encoding == Unicode::kEncodingUTF8 ? fmx::kEncoding_UTF8 : fmx::kEncoding_Native);
    // The buffer starts zero-filled, so the length is found by counting to the first zero byte.
    size_t n = std::strlen(out.c_str());
    // An exact fit passes: 5 bytes go into a capacity of 5, while a capacity of 4 returns false.
    if (n > *count)
        return false;
    std::memcpy(bytes, out.data(), n);
    *count = n;
    return true;
}

// File specs and paths of files in the File Manager's sandbox; the example databases are no files
// there, so no spec can be made of their paths.
Error FilePlatformSpec::Set(const FSRef* ref) { return MakeError(Objects().SetSpecFromFileRef(this, ref)); }
short FilePlatformSpec::GetFileRef(FSRef* ref) const { return Objects().FileRefOfSpec(this, ref); }
Error UniversalPath::Set(const FilePlatformSpec& spec) { return MakeError(Objects().SetPathFromSpec(this, &spec)); }
// The encoding and the two flags have no influence on the spec.
Error UniversalPath::MakePlatformSpec(FilePlatformSpec& spec, Unicode::Encoding, bool, bool) const
{
    return MakeError(Objects().SpecFromPath(this, &spec));
}

unistring DBFontMapper::GetFontName(unsigned short fontId) const { return unistring(unistring::FontTag{}, fontId); }

unsigned short DBCatalog::GetMemberCount() const { return Objects().MemberCount(this); }
// The flag is ignored, so both overloads give the same count.
unsigned short DBCatalog::GetMemberCount(bool) const { return Objects().MemberCount(this); }

// The index goes to the host unchanged, and the result says whether the key was filled. The flag
// and the table are not consulted.
bool FMLayoutCatalog::GetLayoutKey(unsigned short index, HBAbstractKey& key, bool, const DBTableProxy*) const
{
    return Objects().MemberKey(this, index, &key);
}
bool FMLayoutCatalog::GetLayoutName(const HBAbstractKey& key, DBData& name) const
{
    return Objects().MemberName(this, &key, AsData(name));
}
bool FMLayoutCatalog::GetMemberName(const HBAbstractKey& key, DBData& name) const
{
    return Objects().MemberName(this, &key, AsData(name));
}
bool FMLayoutCatalog::IsLayoutHidden(const HBAbstractKey& key) const { return Objects().IsLayoutHidden(this, &key); }

bool FMScriptCatalog::GetScriptKey(unsigned short index, HBAbstractKey& key, bool) const
{
    return Objects().MemberKey(this, index, &key);
}
// The filter type is not passed on, so an index names the same script in all three overloads.
bool FMScriptCatalog::GetScriptKey(unsigned short index, HBAbstractKey& key, TypeFilter::FilterType, bool) const
{
    return Objects().MemberKey(this, index, &key);
}
bool FMScriptCatalog::GetScriptKey(unsigned short index, HBAbstractKey& key, DBTypeFilter::FilterType, bool) const
{
    return Objects().MemberKey(this, index, &key);
}
bool FMScriptCatalog::GetScriptName(const HBAbstractKey& key, DBData& name) const
{
    return Objects().MemberName(this, &key, AsData(name));
}
bool FMScriptCatalog::GetMemberName(const HBAbstractKey& key, DBData& name) const
{
    return Objects().MemberName(this, &key, AsData(name));
}

// The cast is unchecked: it relies on the host answering with a layout catalog for this user.
FMLayoutCatalog* FMFileUser::GetLayoutCatalog() const
{
    return static_cast<FMLayoutCatalog*>(Objects().LayoutCatalogOf(this));
}
FMScriptCatalog* FMFileUser::GetScriptCatalog() const
{
    return static_cast<FMScriptCatalog*>(Objects().ScriptCatalogOf(this));
}
FMWindowModel* FMFileUser::GetDefaultWindow() const
{
    return static_cast<FMWindowModel*>(Objects().DefaultWindowOf(this));
}

FMScript* ScriptRuntimeBase::GetScript() const { return static_cast<FMScript*>(Objects().RunningScript()); }

// Here control follows two flags, while the other overloads have it right after the parameter. The
// flags are dropped in all of them.
Error ScriptRuntimeBase::CallScript(FMWindowModel& w, const HBSerialKey<5>& s, const DBData* p, bool, bool,
                                    unsigned short control, bool)
{
    return RunScript(this, w, s, p, control);
}
Error ScriptRuntimeBase::CallScript(FMWindowModel& w, const HBSerialKey<5>& s, const DBData* p,
                                    unsigned short control, bool, TriggerState*)
{
    return RunScript(this, w, s, p, control);
}
Error ScriptRuntimeBase::CallScript(FMWindowModel& w, const HBSerialKey<5>& s, DBData* p, unsigned short control,
                                    bool, TriggerState*)
{
    return RunScript(this, w, s, p, control);
}
// The last pointer is neither read nor written.
Error ScriptRuntimeBase::CallScript(FMWindowModel& w, const HBSerialKey<5>& s, DBData* p, unsigned short control,
                                    bool, TriggerState*, ScriptStackElementScript**)
{
    return RunScript(this, w, s, p, control);
}

// The host has one session, known by id 1. Any other id gives null, so callers must test the
// result.
DBSession* DBSession::GetSessionFromID(unsigned long id)
{
    return id == 1 ? static_cast<DBSession*>(Objects().Session()) : nullptr;
}

ScriptRuntimeBase* FMSession::GetScriptRuntime() const
{
    return static_cast<ScriptRuntimeBase*>(Objects().ScriptRuntime());
}

}  // namespace Draco
