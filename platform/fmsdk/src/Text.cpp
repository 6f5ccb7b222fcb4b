// Texts: 16-bit units, assigned from and read into the SDK's byte encodings.
#include <algorithm>
#include <cstring>
#include <cwctype>

#include "Encoding.h"
#include "Guard.h"
#include "Values.h"

using namespace fmsdk;
using fmx::ErrorRecord;

namespace {

// The range (position, size) clipped to a text of `length` units.
std::pair<size_t, size_t> Clip(size_t length, uint32_t position, uint32_t size)
{
    // A start at or past the end gives an empty range, not an error, and keeps the subtraction
    // below from wrapping.
    if (position >= length)
        return {length, 0};
    // With 10 units, position 8 and size 5 the result is (8, 2). An oversized size therefore means
    // "to the end".
    return {position, std::min<size_t>(size, length - position)};
}

}  // namespace

extern "C" {

fmx::Text* FM_Text_Constructor1(ErrorRecord& err)
{
    return Guarded(err, (fmx::Text*)nullptr, [] { return Out<fmx::Text>(new TextValue); });
}

void FM_Text_Delete(fmx::Text* text, ErrorRecord& err)
{
    Guarded(err, [&] { delete reinterpret_cast<TextValue*>(text); });
}

// Counts 16-bit units, so a character stored as a surrogate pair counts as two.
uint32_t FM_Text_GetSize(const fmx::Text& text, ErrorRecord& err)
{
    return Guarded(err, 0u, [&] { return uint32_t(As<TextValue>(text).units.size()); });
}

void FM_Text_Assign(fmx::Text& text, const char* s, int32_t encoding, ErrorRecord& err)
{
    Guarded(err, [&] {
        Require(s);
        // Reading ends at the first zero byte; text with embedded zeros needs
        // FM_Text_AssignWithLength.
        As<TextValue>(text).units = Decode(s, std::strlen(s), encoding);
    });
}

void FM_Text_AssignWithLength(fmx::Text& text, const char* s, uint32_t length, int32_t encoding, ErrorRecord& err)
{
    Guarded(err, [&] {
        // A null pointer is accepted with length 0, which empties the text.
        if (length)
            Require(s);
        As<TextValue>(text).units = Decode(s, length, encoding);
    });
}

void FM_Text_AssignUnicode(fmx::Text& text, const uint16_t* s, ErrorRecord& err)
{
    Guarded(err, [&] {
        Require(s);
        size_t n = 0;
        // The length is found by scanning for a zero unit, so the caller must terminate the array.
        while (s[n])
            ++n;
        As<TextValue>(text).units.assign(reinterpret_cast<const char16_t*>(s), n);
    });
}

void FM_Text_AssignUnicodeWithLength(fmx::Text& text, const uint16_t* s, uint32_t length, ErrorRecord& err)
{
    Guarded(err, [&] {
        if (length)
            Require(s);
        As<TextValue>(text).units.assign(reinterpret_cast<const char16_t*>(s), length);
    });
}

void FM_Text_SetText(fmx::Text& text, const fmx::Text& other, uint32_t position, uint32_t size, ErrorRecord& err)
{
    Guarded(err, [&] {
        const auto& src = As<TextValue>(other).units;
        auto [pos, n] = Clip(src.size(), position, size);
        // substr builds a separate string before the assignment, so a text can be set to a part of
        // itself.
        As<TextValue>(text).units = src.substr(pos, n);
    });
}

void FM_Text_AppendText(fmx::Text& text, const fmx::Text& other, uint32_t position, uint32_t size, ErrorRecord& err)
{
    Guarded(err, [&] {
        std::u16string src = As<TextValue>(other).units;  // a copy: the text may append itself
        auto [pos, n] = Clip(src.size(), position, size);
        As<TextValue>(text).units.append(src, pos, n);
    });
}

void FM_Text_DeleteText(fmx::Text& text, uint32_t position, uint32_t size, ErrorRecord& err)
{
    Guarded(err, [&] {
        auto& units = As<TextValue>(text).units;
        auto [pos, n] = Clip(units.size(), position, size);
        // Clipping keeps pos within the text, so erase cannot throw for a position past the end;
        // it then removes nothing.
        units.erase(pos, n);
    });
}

void FM_Text_GetBytes(const fmx::Text& text, char* buffer, uint32_t capacity, uint32_t position, uint32_t size,
                      int32_t encoding, ErrorRecord& err)
{
    Guarded(err, [&] {
        // There is no room even for the terminator, so nothing is written and a null buffer is not
        // an error.
        if (capacity == 0)
            return;
        Require(buffer);
        const auto& units = As<TextValue>(text).units;
        auto [pos, n] = Clip(units.size(), position, size);
        // One byte is held back for the terminator, which goes right after the last encoded byte.
        // For "hé" in UTF-8, a capacity of 4 yields all three bytes and the zero, while a capacity
        // of 3 yields only "h" and the zero, as a character is never split.
        buffer[Encode(units.data() + pos, n, encoding, buffer, capacity - 1)] = 0;
    });
}

// Takes no capacity and writes no terminator. The buffer must hold the clipped range, at most size
// units, and the caller has to work out that count from FM_Text_GetSize.
void FM_Text_GetUnicode(const fmx::Text& text, uint16_t* buffer, uint32_t position, uint32_t size, ErrorRecord& err)
{
    Guarded(err, [&] {
        const auto& units = As<TextValue>(text).units;
        auto [pos, n] = Clip(units.size(), position, size);
        if (n)
            Require(buffer);
        if (n)
            std::memcpy(buffer, units.data() + pos, n * sizeof(char16_t));
    });
}

void FM_Text_Lowercase(fmx::Text& text, ErrorRecord& err)
{
    Guarded(err, [&] {
        // Units are mapped one for one, so the length never changes. Those from 0xD800 up are
        // skipped, which keeps surrogate pairs intact. The mapping of towlower depends on the
        // current C locale.
        for (auto& u : As<TextValue>(text).units)
            if (u < 0xD800)
                u = char16_t(std::towlower(wint_t(u)));
    });
}

}  // extern "C"
