// What a custom menu item does, as the record stored on the item (creator 'MMgr', tag 'MMDt').
//
// The stored form, little-endian, no padding:
//   0 signature 'Zelo' | 4 kind | 8 enabled | 9 checked | 10 own caption | 11 list index (16 bits)
//   13 kind 1: command id, then the user string's length and bytes, then four zero bytes
//      kind 2: the script name's length and bytes, then the user string's length and bytes
//      other:  the user string's length and bytes, then four zero bytes
// The Win32 form has no list index (kind and data follow at 11) and no trailing zero bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TRNativeMenu.h"

struct tag_item_info;

class FMMenuItemData {
public:
    enum Kind : int32_t { kNone = 0, kHostCommand = 1, kScript = 2 };
    static constexpr uint32_t kSignature = 'Zelo';
    static constexpr uint32_t kPropertyCreator = 'MMgr';
    static constexpr uint32_t kPropertyTag = 'MMDt';
    enum class Form { kCarbon, kWin32 };

    FMMenuItemData() = default;
    // From a statement of menu code.
    explicit FMMenuItemData(const tag_item_info& info);
    // From a stored record; throws std::invalid_argument "foreign data" when it is not one of ours.
    FMMenuItemData(const uint8_t* blob, size_t size);
    // From a menu item; throws std::invalid_argument "incorect data" when the item has no record
    // and "foreign data" when the record is not ours.
    FMMenuItemData(TRMenuHandle menu, uint16_t index);

    // The item's record, when it has one of ours; never throws.
    static bool Probe(TRMenuHandle menu, uint16_t index, FMMenuItemData& out);

    // The stored form.
    std::vector<uint8_t> CreateFlattenData(Form form = Form::kCarbon) const;
    // The stored form's size in bytes, and the stored form written into `out`, which holds that
    // many bytes (for callers that keep it in storage of their own).
    size_t FlattenedSize(Form form = Form::kCarbon) const;
    void FlattenInto(uint8_t* out, Form form = Form::kCarbon) const;
    // Reads a stored form of `size` bytes; false (and nothing changed) when the signature or the
    // kind is not ours, or when the record does not fit in the size.
    bool GetMenuItemData(const void* blob, size_t size, Form form = Form::kCarbon);
    // The size of a stored form handed over without one (libappshim's copy of an item's data),
    // read field by field as GetMenuItemData reads it; 0 when it is not one of ours or would be
    // longer than kMaxRecordBytes.
    static size_t RecordSize(const void* blob, Form form = Form::kCarbon);
    static constexpr size_t kMaxRecordBytes = 1 << 20;
    // Stores the record on the item; false on any failure.
    bool SetMenuItemData(TRMenuHandle menu, uint16_t index) const;

    int32_t kind = kNone;
    uint8_t enabled = 1;
    uint8_t checked = 0;
    uint8_t ownCaption = 0;
    std::string scriptName;
    int32_t commandID = 0;
    std::string userString;
    uint16_t listIndex = 0;
};
