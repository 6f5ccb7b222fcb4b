// Host texts: from version 51 the host's own members build, copy and destroy them; up to 50 the
// layer does it over the host's allocator.
#include <algorithm>
#include <cstring>

#include "HostValues.h"
#include "MacImps.h"

namespace fmx::mac {

namespace {

using draco::unistring;

// Decides who manages a text's memory: true when the layer must do it over the OldText form. The
// functions below keep the answer in a static, as the host's version does not change while it
// runs.
bool OwnBodies() { return HostVersion() <= 50; }

// Up to version 50: {length, capacity, characters word}.
struct OldText {
    // The length counts UTF-16 units, not bytes. The last field is the address of the characters
    // as a 32-bit word, 0 when the text has no block.
    uint32_t length;
    uint32_t capacity;
    uint32_t characters;
};

void* HostNew(size_t size)
{
    // Memory for texts comes from the host's runtime, so that HostDelete can release a block
    // whether the host or this layer allocated it.
    static BoundAddress<void* (*)(unsigned long)> op;
    return op.Function(kRuntimeLibrary, "__Znwm")(size);
}

void HostDelete(void* p)
{
    static BoundAddress<void (*)(void*)> op;
    op.Function(kRuntimeLibrary, "__ZdlPv")(p);
}

// The layer's work buffer for texts going to UTF-8; conversions must not nest.
constexpr unsigned long kWorkBufferSize = 16384;
char sWorkBuffer[kWorkBufferSize];

}  // namespace

namespace hosttext {

void Construct(void* text)
{
    static const bool own = OwnBodies();
    if (own) {
        std::memset(text, 0, sizeof(OldText));
        return;
    }
    static BoundMember<void (unistring::*)()> ctor;
    (static_cast<unistring*>(text)->*ctor.Get(GetSupportLibraryName(), "__ZN5Draco9unistringC1Ev"))();
}

void Destroy(void* text)
{
    static const bool own = OwnBodies();
    if (own) {
        auto* t = static_cast<OldText*>(text);
        if (t->characters)
            HostDelete(reinterpret_cast<void*>(uintptr_t(t->characters)));
        // Zeroing leaves the state Construct makes: the text reads as empty, and a second Destroy
        // finds no block to release.
        std::memset(t, 0, sizeof *t);
        return;
    }
    static BoundMember<void (unistring::*)()> dtor;
    (static_cast<unistring*>(text)->*dtor.Get(GetSupportLibraryName(), "__ZN5Draco9unistringD1Ev"))();
}

// Builds the copy over raw storage, as a copy constructor does. Whatever the target held is
// overwritten without being released, so a live text must be destroyed first.
void Copy(void* text, const void* source)
{
    static const bool own = OwnBodies();
    if (own) {
        auto* t = static_cast<OldText*>(text);
        auto* s = static_cast<const OldText*>(source);
        t->length = s->length;
        t->capacity = s->capacity;
        t->characters = 0;
        if (s->characters) {
            // One unit more than the length is copied, to take the closing zero along: a text of 5
            // units needs (5 + 1) * 2 = 12 bytes.
            size_t bytes = (size_t(s->length) + 1) * 2;
            void* block = HostNew(bytes);
            std::memcpy(block, reinterpret_cast<const void*>(uintptr_t(s->characters)), bytes);
            t->characters = uint32_t(uintptr_t(block));
        }
        return;
    }
    static BoundMember<void (unistring::*)(const unistring&)> copy;
    (static_cast<unistring*>(text)->*copy.Get(GetSupportLibraryName(), "__ZN5Draco9unistringC1ERKS0_"))(
        *static_cast<const unistring*>(source));
}

const uint16_t* Characters(const void* text)
{
    static const uint16_t kEmpty[1] = {0};
    // The address of the characters is the third word in the old form and the only word in the new
    // one. A text without characters answers the static empty string, so callers get a readable
    // pointer without testing for null.
    uint8_t* chars = WordAt(text, HostVersion() <= 50 ? 8 : 0);
    return chars ? reinterpret_cast<const uint16_t*>(chars) : kEmpty;
}

uint32_t Length(const void* text)
{
    if (HostVersion() <= 50) {
        uint32_t length;
        std::memcpy(&length, text, 4);
        return length;
    }
    uint8_t* chars = WordAt(text, 0);
    if (!chars)
        return 0;
    uint32_t length;
    // From version 51 the length is stored in front of the characters, 12 bytes before the first
    // one. That is why a null word has to be answered with 0 before this read.
    std::memcpy(&length, chars - 12, 4);
    return length;
}

bool SetUTF8(void* text, const char* bytes, size_t count)
{
    static BoundMember<bool (unistring::*)(const char*, unsigned long, draco::Encoding)> convert;
    auto member = convert.Get(GetSupportLibraryName(),
                              "__ZN5Draco9unistring22ConvertFromNonUnicharsEPKcmN7Unicode8EncodingE");
    return (static_cast<unistring*>(text)->*member)(bytes, count, draco::kEncodingUTF8);
}

bool GetUTF8(const void* text, kstd::basic_buffer<char>& out)
{
    static BoundMember<bool (unistring::*)(char*, unsigned long*, draco::Encoding) const> convert;
    auto member = convert.Get(GetSupportLibraryName(),
                              "__ZNK5Draco9unistring20ConvertToNonUnicharsEPcPmN7Unicode8EncodingE");
    // The count goes in as the room in the buffer and comes back as the number of bytes written. A
    // larger answer is refused below, because assign would then read past the end of the work
    // buffer.
    unsigned long count = kWorkBufferSize;
    if (!(static_cast<const unistring*>(text)->*member)(sWorkBuffer, &count, draco::kEncodingUTF8))
        return false;
    if (count > kWorkBufferSize)
        return false;
    return out.assign(sWorkBuffer, count, false);
}

}  // namespace hosttext

const char* GetSupportLibraryName() { return HostVersion() >= 51 ? "Support" : kEngineLibrary; }

const char* GetDBEngineLibraryName() { return HostVersion() >= 51 ? "DBEngine" : kEngineLibrary; }

uint16_t TakeErrorIndex(draco::Error& error)
{
    // The index must be read before the host's setter runs, since the setter overwrites it with 0.
    uint16_t index = error.index;
    using SetIndex = void (draco::Error::*)(unsigned short);
    // The setter has a different symbol in each range of versions. Each branch has its own static
    // cell, because a cell keeps the first address it was given and does not look at the symbol
    // again.
    if (HostVersion() <= 50) {
        static BoundMember<SetIndex> set;
        (error.*set.Get(kEngineLibrary, "__ZN5Draco5Error13SetErrorIndexEt"))(0);
    } else {
        static BoundMember<SetIndex> set;
        (error.*set.Get("Support", "__ZN5Draco5Error21SetErrorIndexInternalEt"))(0);
    }
    return index;
}

}  // namespace fmx::mac

namespace fmx::mac {

const std::vector<char>* LastConversion::Find(const uint16_t* units, uint32_t count) const
{
    // The flag tells "nothing remembered yet" from a remembered empty text: without it, a count of
    // 0 would match the empty vector of a new object. The sizes are compared before the
    // characters, so no more than count units are read.
    if (!valid_ || units_.size() != count || !std::equal(units_.begin(), units_.end(), units))
        return nullptr;
    // The pointer leads into this object, and the next Remember replaces what it shows.
    return &utf8_;
}

void LastConversion::Remember(const uint16_t* units, uint32_t count, const char* utf8, size_t length)
{
    units_.assign(units, units + count);
    utf8_.assign(utf8, utf8 + length);
    valid_ = true;
}

}  // namespace fmx::mac
