// The host's own classes as its frameworks export them (FMEngine, Support, DBEngine). Plug-ins
// bind these members by their mangled names and call them on host objects; what each member
// takes and answers is declared here, and which of them a host exports depends on its version.
//
// Calling shapes a caller must keep:
// - pointers and references are native; the objects they point at are host objects in low memory;
// - Error is a trivially copyable 4-byte value (answered in a register);
// - unistring has a user-provided destructor, so a unistring answered by value is written through
//   a hidden result pointer: 12 bytes {length, capacity, characters word} up to version 50, one
//   word (the characters, the length 12 bytes before them) from 51;
// - a key (HBAbstractKey, HBSerialKey<5>) is a length byte followed by at most 16 key bytes.
#pragma once

#include <cstdint>

struct FSRef;

namespace Unicode {
enum Encoding { kEncodingNative = 0, kEncodingUTF8 = 1 };
}

namespace Draco {

class HBAbstractKey {
public:
    uint8_t length;
    uint8_t bytes[16];
};

template <int Size>
class HBSerialKey : public HBAbstractKey {};

class DBTableProxy;
class TriggerState;
class ScriptStackElementScript;
class FMScript;
class FMWindowModel;

// A host data value: the SDK's fmx::Data.
class DBData;

struct DBTypeFilter {
    enum FilterType { kAll = 0 };
};

class Error {
public:
    uint16_t mIndex;
    uint16_t mReserved;
    void SetErrorIndex(unsigned short index);          // up to version 50
    void SetErrorIndexInternal(unsigned short index);  // from 51
};

class unistring {
public:
    unistring();
    unistring(const unistring& other);
    ~unistring();
    bool ConvertFromNonUnichars(const char* bytes, unsigned long count, Unicode::Encoding encoding);
    bool ConvertToNonUnichars(char* bytes, unsigned long* count, Unicode::Encoding encoding) const;

private:
    friend class DBFontMapper;
    struct FontTag {};
    unistring(FontTag, unsigned short fontId);
};

class FilePlatformSpec {
public:
    Error Set(const FSRef* ref);
    short GetFileRef(FSRef* ref) const;
};

// Three host texts (scheme, folder, name): 36 bytes up to version 50, 16 from 51.
class UniversalPath {
public:
    Error Set(const FilePlatformSpec& spec);
    Error MakePlatformSpec(FilePlatformSpec& spec, Unicode::Encoding encoding, bool resolve, bool create) const;

    alignas(4) uint8_t mStorage[36];
};

// The empty path the host answers for a database without one.
extern UniversalPath kSupport_EmptyUniversalPath;

class DBFontMapper {
public:
    unistring GetFontName(unsigned short fontId) const;
};

class DBCatalog {
public:
    unsigned short GetMemberCount() const;           // up to 54
    unsigned short GetMemberCount(bool hidden) const; // from 55
};

class FMLayoutCatalog : public DBCatalog {
public:
    bool GetLayoutKey(unsigned short index, HBAbstractKey& key, bool visibleOnly, const DBTableProxy* table) const;
    bool GetLayoutName(const HBAbstractKey& key, DBData& name) const;  // up to 54
    bool GetMemberName(const HBAbstractKey& key, DBData& name) const;  // from 55
    bool IsLayoutHidden(const HBAbstractKey& key) const;
};

class FMScriptCatalog : public DBCatalog {
public:
    struct TypeFilter {
        enum FilterType { kAll = 0 };
    };
    bool GetScriptKey(unsigned short index, HBAbstractKey& key, bool visibleOnly) const;  // up to 52
    bool GetScriptKey(unsigned short index, HBAbstractKey& key, TypeFilter::FilterType filter,
                      bool visibleOnly) const;  // 53 and 54
    bool GetScriptKey(unsigned short index, HBAbstractKey& key, DBTypeFilter::FilterType filter,
                      bool visibleOnly) const;  // from 55
    bool GetScriptName(const HBAbstractKey& key, DBData& name) const;  // up to 54
    bool GetMemberName(const HBAbstractKey& key, DBData& name) const;  // from 55
};

class FMFileUser {
public:
    FMLayoutCatalog* GetLayoutCatalog() const;
    FMScriptCatalog* GetScriptCatalog() const;
    FMWindowModel* GetDefaultWindow() const;
};

class ScriptRuntimeBase {
public:
    FMScript* GetScript() const;
    // The host takes the parameter value; the control is the caller's code plus one.
    Error CallScript(FMWindowModel& window, const HBSerialKey<5>& script, const DBData* parameter, bool, bool,
                     unsigned short control, bool);  // below 54
    Error CallScript(FMWindowModel& window, const HBSerialKey<5>& script, const DBData* parameter,
                     unsigned short control, bool, TriggerState* trigger);  // 54
    Error CallScript(FMWindowModel& window, const HBSerialKey<5>& script, DBData* parameter, unsigned short control,
                     bool, TriggerState* trigger);  // 55
    Error CallScript(FMWindowModel& window, const HBSerialKey<5>& script, DBData* parameter, unsigned short control,
                     bool, TriggerState* trigger, ScriptStackElementScript** element);  // from 56
};

class DBSession {
public:
    static DBSession* GetSessionFromID(unsigned long id);
};

class FMSession : public DBSession {
public:
    ScriptRuntimeBase* GetScriptRuntime() const;
};

}  // namespace Draco
