// The hashed index of a host name table: it answers the same row as the linear search (the first
// row whose name equals the text ignoring ASCII case), inline for the reader, which looks up a
// name at nearly every item.
#pragma once

#include "FMInline.h"
#include "FMNameTables.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fm_names {

inline unsigned char FoldCase(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

inline bool EqualIgnoringCase(const char* a, size_t length, const char* b)
{
    for (size_t i = 0; i < length; ++i) {
        if (b[i] == '\0' || FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return b[length] == '\0';
}

inline uint64_t Load8(const char* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof(word));
    return word;
}

inline uint64_t Load4(const char* p)
{
    uint32_t word;
    std::memcpy(&word, p, sizeof(word));
    return word;
}

// Whether the n bytes at a and b are the same, compared eight bytes at a time (the last eight
// overlapping the word before them), so that no byte is read alone and nothing outside is read.
FM_ALWAYS_INLINE bool SameBytes(const char* a, const char* b, size_t n)
{
    if (n >= 8 && n <= 24) {
        // Most names: two or three words, the last overlapping the one before it; a name of up to
        // sixteen bytes compares its first word twice instead of a middle one, with no branch
        // on its length.
        size_t middle = n > 16 ? 8 : 0;
        uint64_t differ = (Load8(a) ^ Load8(b)) | (Load8(a + n - 8) ^ Load8(b + n - 8)) |
                          (Load8(a + middle) ^ Load8(b + middle));
        return differ == 0;
    }
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (Load8(a + i) != Load8(b + i))
                return false;
        return Load8(a + n - 8) == Load8(b + n - 8);
    }
    if (n >= 4)
        return Load4(a) == Load4(b) && Load4(a + n - 4) == Load4(b + n - 4);
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// A hash that case variants share: every byte has its 0x20 bit set before mixing (other bytes may
// collide too; the compare sorts them out). It mixes the length with the first and the last eight
// bytes only: names differ mostly there, and a longer name is compared whole anyway.
FM_ALWAYS_INLINE uint64_t HashIgnoringCase(const char* name, size_t length)
{
    const uint64_t kCaseBits = 0x2020202020202020ull;
    uint64_t head = 0;
    uint64_t tail = 0;
    if (length >= 8) {
        head = Load8(name);
        tail = Load8(name + length - 8);
    } else if (length >= 4) {
        head = Load4(name);
        tail = Load4(name + length - 4);
    } else if (length > 0) {
        head = static_cast<unsigned char>(name[0]) | (static_cast<unsigned char>(name[length / 2]) << 8) |
               (static_cast<unsigned char>(name[length - 1]) << 16);
    }
    uint64_t hash = ((head | kCaseBits) * 0xFF51AFD7ED558CCDull) ^ ((tail | kCaseBits) * 0xC4CEB9FE1A85EC53ull) ^
                    (length * 0x9E3779B97F4A7C15ull);
    return hash ^ (hash >> 29);
}

}  // namespace fm_names

// Open-addressing table of rows by hash; a slot holds its row's name, length and hash, so that a
// probe compares only the true match byte by byte.
class FMNameIndex {
public:
    FMNameIndex(const FMNameIDMap* table, size_t rows) : mSlots(SlotCount(rows)), mShift(64 - SlotBits(mSlots.size()))
    {
        for (size_t row = 0; row < rows; ++row) {
            const char* name = table[row].name;
            size_t length = std::strlen(name);
            uint64_t hash = fm_names::HashIgnoringCase(name, length);
            Slot& slot = mSlots[Probe(name, length, hash)];
            if (slot.row == nullptr)  // the first of rows equal but for case keeps the slot
                slot = Slot{&table[row], name, static_cast<uint32_t>(hash), static_cast<uint32_t>(length)};
        }
    }

    // The first row whose name equals the length bytes at name ignoring ASCII case, or null.
    FM_ALWAYS_INLINE const FMNameIDMap* Find(const char* name, size_t length) const
    {
        uint64_t hash = fm_names::HashIgnoringCase(name, length);
        // Mostly the name is written as the table writes it, in the first slot probed.
        const Slot& first = mSlots[static_cast<size_t>(hash >> mShift)];
        if (((first.hash ^ static_cast<uint32_t>(hash)) | (first.length ^ length)) == 0 && first.row != nullptr &&
            fm_names::SameBytes(name, first.name, length))
            return first.row;
        return mSlots[Probe(name, length, hash)].row;
    }

private:
    static size_t SlotCount(size_t rows)
    {
        size_t count = 16;
        while (count < rows * 4)
            count *= 2;
        return count;
    }
    static int SlotBits(size_t count)
    {
        int bits = 0;
        while ((size_t(1) << bits) < count)
            ++bits;
        return bits;
    }

    struct Slot {
        const FMNameIDMap* row = nullptr;  // null when empty
        const char* name = nullptr;
        uint32_t hash = 0;
        uint32_t length = 0;
    };

    // The slot that holds the name, or the empty slot where it would go.
    size_t Probe(const char* name, size_t length, uint64_t hash) const
    {
        size_t mask = mSlots.size() - 1;
        const Slot* slots = mSlots.data();
        for (size_t i = static_cast<size_t>(hash >> mShift);; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.row == nullptr)
                return i;
            // Names are mostly written as the table writes them: try the plain compare first.
            if (slot.hash == static_cast<uint32_t>(hash) && slot.length == length &&
                (fm_names::SameBytes(name, slot.name, length) || fm_names::EqualIgnoringCase(name, length, slot.name)))
                return i;
        }
    }

    std::vector<Slot> mSlots;
    int mShift;
};

// The indexes of the command and the menu names, made at first use.
const FMNameIndex& FMItemNameIndex();
const FMNameIndex& FMMenuNameIndex();
