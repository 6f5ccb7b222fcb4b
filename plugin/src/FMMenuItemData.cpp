/*
 * Turns the data kept with a menu item into a flat byte record and back. A record holds the
 * signature, the kind, three flag bytes, a command number or script name, and the user string; the
 * Carbon form adds a list index after the flags and, for items that are not scripts, four closing
 * zero bytes. FlattenedSize, FlattenInto and ReadFields each spell out this layout, so a change to
 * one must be made in all three. Reading checks the signature and kind before anything else is
 * accepted.
 */
#include "FMMenuItemData.h"

#include <algorithm>
#include <stdexcept>

#include "FMMenuTypes.h"

namespace {

// Stores the low byte first whatever the processor's byte order, so 0x01020304 becomes 04 03 02
// 01. Returns the position after the value so that writes can be chained.
uint8_t* PutU32(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
    return out + 4;
}

// Writes the length and then the bytes, with no terminator; the reader relies on the length alone.
uint8_t* PutText(uint8_t* out, const std::string& text)
{
    out = PutU32(out, uint32_t(text.size()));
    return std::copy(text.begin(), text.end(), out);
}

// Reads a stored record front to back; every read is checked against the record's size.
class Reader {
public:
    // Null data counts as size zero, so every read of a field then fails instead of touching the
    // pointer.
    Reader(const void* data, size_t size) : p_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

    bool U8(uint8_t& out) { return Bytes(&out, 1); }
    bool U16(uint16_t& out)
    {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        out = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    bool U32(uint32_t& out)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool Text(std::string& out)
    {
        uint32_t length = 0;
        // Compares with the bytes left rather than adding length to at_, which could wrap for a
        // huge stored length. The subtraction cannot go below zero because at_ never passes size_.
        if (!U32(length) || length > size_ - at_)
            return false;
        out.assign(reinterpret_cast<const char*>(p_ + at_), length);
        at_ += length;
        return true;
    }
    // Bytes read so far.
    size_t Position() const { return at_; }

private:
    bool Bytes(uint8_t* out, size_t n)
    {
        if (n > size_ - at_)
            return false;
        for (size_t i = 0; i < n; ++i)
            out[i] = p_[at_ + i];
        at_ += n;
        return true;
    }

    const uint8_t* p_;
    size_t size_;
    size_t at_ = 0;
};

// The fields of a stored form, front to back; false when they are not ours or do not fit.
bool ReadFields(Reader& in, FMMenuItemData& read, FMMenuItemData::Form form)
{
    uint32_t signature = 0, storedKind = 0, command = 0;
    if (!in.U32(signature) || signature != FMMenuItemData::kSignature || !in.U32(storedKind) ||
        (storedKind != FMMenuItemData::kHostCommand && storedKind != FMMenuItemData::kScript))
        return false;
    read.kind = int32_t(storedKind);
    if (!in.U8(read.enabled) || !in.U8(read.checked) || !in.U8(read.ownCaption) ||
        (form == FMMenuItemData::Form::kCarbon && !in.U16(read.listIndex)))
        return false;
    // A script record has no command number, so command stays 0 and is stored as such below.
    if (read.kind == FMMenuItemData::kHostCommand ? !in.U32(command) : !in.Text(read.scriptName))
        return false;
    read.commandID = int32_t(command);
    return in.Text(read.userString);
}

}  // namespace

// Null strings become empty ones. The check mark is taken over for script items only, and
// ownCaption records just whether a caption was given, not its text.
FMMenuItemData::FMMenuItemData(const tag_item_info& info)
    : kind(info.kind),
      enabled(info.enabled),
      checked(info.kind == mb_item_kind_script ? info.checked : 0),
      ownCaption(info.caption != nullptr),
      userString(info.user_string ? info.user_string : "")
{
    if (kind == kHostCommand)
        commandID = int32_t(info.item_data.fmaker.item_name_id);
    else if (kind == kScript && info.item_data.script_name)
        scriptName = info.item_data.script_name;
}

// Throws when the record is refused, so no object exists with only some of its fields read.
FMMenuItemData::FMMenuItemData(const uint8_t* blob, size_t size)
{
    if (!GetMenuItemData(blob, size))
        throw std::invalid_argument("foreign data");
}

size_t FMMenuItemData::FlattenedSize(Form form) const
{
    const bool carbon = form == Form::kCarbon;
    // Signature 4, kind 4 and three flag bytes make 11. A Carbon host command with an empty user
    // string thus takes 13 + 4 + 4 + 4 = 25 bytes.
    size_t size = 11 + (carbon ? 2 : 0);
    if (kind == kHostCommand)
        size += 4;
    else if (kind == kScript)
        size += 4 + scriptName.size();
    size += 4 + userString.size();
    if (carbon && kind != kScript)
        size += 4;
    return size;
}

// Does no bounds checking: out must have room for FlattenedSize of the same form, as
// CreateFlattenData arranges.
void FMMenuItemData::FlattenInto(uint8_t* out, Form form) const
{
    const bool carbon = form == Form::kCarbon;
    out = PutU32(out, kSignature);
    out = PutU32(out, uint32_t(kind));
    *out++ = enabled;
    *out++ = checked;
    *out++ = ownCaption;
    if (carbon) {
        *out++ = uint8_t(listIndex);
        *out++ = uint8_t(listIndex >> 8);
    }
    if (kind == kHostCommand)
        out = PutU32(out, uint32_t(commandID));
    else if (kind == kScript)
        out = PutText(out, scriptName);
    out = PutText(out, userString);
    if (carbon && kind != kScript)
        PutU32(out, 0);
}

std::vector<uint8_t> FMMenuItemData::CreateFlattenData(Form form) const
{
    std::vector<uint8_t> out(FlattenedSize(form));
    FlattenInto(out.data(), form);
    return out;
}

bool FMMenuItemData::GetMenuItemData(const void* blob, size_t size, Form form)
{
    Reader in(blob, size);
    // Fields go into a separate object first, so a refused record leaves this one as it was. Bytes
    // after the last field are ignored.
    FMMenuItemData read;
    if (!ReadFields(in, read, form))
        return false;
    *this = read;
    return true;
}

// Finds a record's length by reading it, and answers 0 when it is not one of ours. No size is
// passed in, so the reader is bounded by kMaxRecordBytes and blob must be readable as far as its
// own fields lead.
size_t FMMenuItemData::RecordSize(const void* blob, Form form)
{
    Reader in(blob, kMaxRecordBytes);
    FMMenuItemData read;
    if (!ReadFields(in, read, form))
        return 0;
    // The Carbon form of a host command ends in four zero bytes that the reader leaves alone.
    size_t size = in.Position() + (form == Form::kCarbon && read.kind != kScript ? 4 : 0);
    // Checked again because the four closing bytes were added after the reader's own bound
    // applied.
    return size <= kMaxRecordBytes ? size : 0;
}
