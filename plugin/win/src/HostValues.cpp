// The flat SDK functions the core calls, supplied by the plug-in itself over the host function
// table's memory handles. Every function reports its failure in the error record and lets
// nothing escape.
#include <windows.h>

#include <cmath>
#include <cstring>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "HostValue.h"
#include "fmx/FMX.h"

namespace fmx {

namespace {

// Text, Data and FixPt references all address a HostValue, so one record can be viewed as any of
// the three, while a DataVect addresses a HostDataVect. The casts hold just for objects that the
// constructors below made, and they drop const, so a caller that takes a const reference must
// itself refrain from writing.
HostValue& V(const Text& t) { return *reinterpret_cast<HostValue*>(const_cast<Text*>(&t)); }
HostValue& V(const Data& d) { return *reinterpret_cast<HostValue*>(const_cast<Data*>(&d)); }
HostValue& V(const FixPt& n) { return *reinterpret_cast<HostValue*>(const_cast<FixPt*>(&n)); }
HostDataVect& V(const DataVect& v) { return *reinterpret_cast<HostDataVect*>(const_cast<DataVect*>(&v)); }

// Runs one function body and turns what it raises into the record's code.
template <typename F, typename R = decltype(std::declval<F>()())>
R Guarded(ErrorRecord& err, F&& body, R failed = R())
{
    // Reset on entry, so a call that succeeds leaves kNoErr even if the record held an older code.
    err.code = ErrorRecord::kNoErr;
    try {
        return body();
    } catch (const Exception& e) {
        err.code = e.Code();
    } catch (const std::bad_alloc&) {
        // Resize and NewValue report a host out of memory as bad_alloc, so it lands here with the
        // C++ heap's own failures. A runtime_error, as from SizeOf, falls through to kUnknown.
        err.code = ErrorRecord::kBadAlloc;
    } catch (...) {
        err.code = ErrorRecord::kUnknown;
    }
    // Unless the caller passes something else, this is a null pointer, 0 or false.
    return failed;
}

template <typename F>
void GuardedVoid(ErrorRecord& err, F&& body)
{
    // The dummy 0 gives Guarded a result type it can hold, since a void body would leave it no R
    // to return.
    Guarded(err, [&] {
        body();
        return 0;
    });
}

uint32_t SizeOf(const HostValue& v)
{
    // A size of 0 is valid for an empty value, so the host's error state, read straight after the
    // call, is what tells failure.
    const uint32_t size = HostGetHandleSize(v.handle);
    if (HostMemError() != 0)
        throw std::runtime_error("bad exception");
    return size;
}

// Resizes first; a host that cannot is out of memory.
void Resize(HostValue& v, uint32_t size)
{
    HostSetHandleSize(v.handle, int32_t(size));
    if (HostMemError() != 0)
        throw std::bad_alloc();
}

// The value's bytes, read while the handle is locked.
std::string BytesOf(const HostValue& v)
{
    const uint32_t size = SizeOf(v);
    HostLockHandle(v.handle);
    if (HostMemError() != 0)
        throw std::runtime_error("bad exception");
    // The handle is dereferenced under the lock and the bytes are copied by count, so embedded
    // NULs survive. Callers hold a private copy that later resizing of the handle cannot disturb.
    std::string bytes(*v.handle, size);
    HostUnlockHandle(v.handle);
    return bytes;
}

// Replaces the whole content but leaves type, locale and precision alone. The bytes must not point
// into this value's own handle, because the resize comes before the copy. No terminator is stored.
void SetBytes(HostValue& v, const char* bytes, uint32_t length)
{
    Resize(v, length);
    // With length 0 the pointer is not read, so null is accepted then.
    if (length) {
        HostLockHandle(v.handle);
        std::memcpy(*v.handle, bytes, length);
        HostUnlockHandle(v.handle);
    }
}

// Gives an empty value with a reference count of 1. The caller owns it and gives it back through
// Release.
HostValue* NewValue(int32_t type)
{
    auto* v = new HostValue;
    v->nativeType = type;
    v->handle = HostNewHandle(0);
    if (!v->handle || HostMemError() != 0) {
        delete v;
        throw std::bad_alloc();
    }
    return v;
}

// Accepts null. The handle and record go when the count reaches zero, which for a value fresh from
// NewValue is the first call.
void Release(HostValue* v)
{
    if (!v || --v->refCount > 0)
        return;
    HostSetHandleSize(v->handle, 0);
    HostDisposeHandle(v->handle);
    delete v;
}

std::string NumberText(double value, int32_t precision)
{
    std::ostringstream out;
    // Precision counts significant digits, not decimals; 0 or less keeps the stream's default.
    if (precision > 0)
        out.precision(precision);
    out << value;
    return out.str();
}

// The bytes read as one double; text that is no number reads as 0.
double NumberOf(const HostValue& v)
{
    // Leading blanks are skipped and reading stops where the number ends, so "12 px" gives 12.
    std::istringstream in(BytesOf(v));
    double value = 0;
    if (!(in >> value))
        return 0;
    return value;
}

// Answers how many bytes of the range exist. Comparing with total - position avoids the overflow
// that position + size could have: total 10, position 7 and size 0xFFFFFFFF give 3. A result of 0
// may mean the position lies past the end, so callers must not use it as an offset then.
uint32_t Clipped(uint32_t total, uint32_t position, uint32_t size)
{
    if (position >= total)
        return 0;
    return size > total - position ? total - position : size;
}

}  // namespace

}  // namespace fmx

using fmx::ErrorRecord;
using fmx::Guarded;
using fmx::GuardedVoid;
using fmx::HostValue;

extern "C" {

fmx::Locale* FM_Locale_Constructor1(int32_t type, ErrorRecord& err)
{
    return Guarded(err, [&] {
        auto* locale = new fmx::HostLocale;
        locale->type = type;
        return reinterpret_cast<fmx::Locale*>(locale);
    });
}

void FM_Locale_Delete(fmx::Locale* locale, ErrorRecord& err)
{
    GuardedVoid(err, [&] { delete reinterpret_cast<fmx::HostLocale*>(locale); });
}

fmx::Text* FM_Text_Constructor1(ErrorRecord& err)
{
    return Guarded(err, [] { return reinterpret_cast<fmx::Text*>(fmx::NewValue(fmx::kDTText)); });
}

void FM_Text_Delete(fmx::Text* text, ErrorRecord& err)
{
    GuardedVoid(err, [&] { fmx::Release(reinterpret_cast<HostValue*>(text)); });
}

// Counts stored bytes, with no terminator among them.
uint32_t FM_Text_GetSize(const fmx::Text& text, ErrorRecord& err)
{
    return Guarded(err, [&] { return fmx::SizeOf(fmx::V(text)); });
}

// A null string empties the text. The unnamed integer is ignored and the bytes are stored as they
// come.
void FM_Text_Assign(fmx::Text& text, const char* s, int32_t, ErrorRecord& err)
{
    GuardedVoid(err, [&] { fmx::SetBytes(fmx::V(text), s, s ? uint32_t(std::strlen(s)) : 0); });
}

// The length is trusted over any NUL inside the string; a null pointer makes it 0.
void FM_Text_AssignWithLength(fmx::Text& text, const char* s, uint32_t length, int32_t, ErrorRecord& err)
{
    GuardedVoid(err, [&] { fmx::SetBytes(fmx::V(text), s, s ? length : 0); });
}

// UTF-16 to the plug-in's Windows-1252, '?' standing for what the code page lacks.
void FM_Text_AssignUnicodeWithLength(fmx::Text& text, const uint16_t* s, uint32_t length, ErrorRecord& err)
{
    GuardedVoid(err, [&] {
        std::string bytes;
        if (s && length) {
            // wchar_t has 16 bits on Windows, so the units can be passed without copying.
            const auto* wide = reinterpret_cast<const wchar_t*>(s);
            // The first call only measures and the second fills the buffer. The flag makes
            // characters without an exact match become '?' instead of a similar-looking letter.
            const int size = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide, int(length), nullptr, 0, "?", nullptr);
            if (size <= 0)
                throw std::runtime_error("conversion failed");
            bytes.resize(size_t(size));
            WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide, int(length), bytes.data(), size, "?", nullptr);
        }
        fmx::SetBytes(fmx::V(text), bytes.data(), uint32_t(bytes.size()));
    });
}

void FM_Text_SetText(fmx::Text& text, const fmx::Text& other, uint32_t position, uint32_t size, ErrorRecord& err)
{
    GuardedVoid(err, [&] {
        // Copied out before the target is resized, so both arguments may be the same text.
        const std::string bytes = fmx::BytesOf(fmx::V(other));
        const uint32_t taken = fmx::Clipped(uint32_t(bytes.size()), position, size);
        fmx::SetBytes(fmx::V(text), bytes.data() + (taken ? position : 0), taken);
    });
}

// The framework's log buffer appends and empties texts.
void FM_Text_AppendText(fmx::Text& text, const fmx::Text& other, uint32_t position, uint32_t size, ErrorRecord& err)
{
    GuardedVoid(err, [&] {
        const std::string tail = fmx::BytesOf(fmx::V(other));
        const uint32_t taken = fmx::Clipped(uint32_t(tail.size()), position, size);
        // substr throws when its start lies past the end, hence offset 0 when nothing is taken.
        // Both operands are copies, so appending "ab" to itself gives "abab".
        const std::string bytes = fmx::BytesOf(fmx::V(text)) + tail.substr(taken ? position : 0, taken);
        fmx::SetBytes(fmx::V(text), bytes.data(), uint32_t(bytes.size()));
    });
}

void FM_Text_DeleteText(fmx::Text& text, uint32_t position, uint32_t size, ErrorRecord& err)
{
    GuardedVoid(err, [&] {
        std::string bytes = fmx::BytesOf(fmx::V(text));
        const uint32_t taken = fmx::Clipped(uint32_t(bytes.size()), position, size);
        if (taken)
            bytes.erase(position, taken);
        fmx::SetBytes(fmx::V(text), bytes.data(), uint32_t(bytes.size()));
    });
}

// At most capacity - 1 bytes of the range, always followed by a NUL when there is room for one.
void FM_Text_GetBytes(const fmx::Text& text, char* buffer, uint32_t capacity, uint32_t position, uint32_t size,
                      int32_t, ErrorRecord& err)
{
    GuardedVoid(err, [&] {
        if (!buffer || capacity == 0)
            return;
        // Set before the text is read, so a failure still leaves the caller an empty string.
        buffer[0] = '\0';
        const std::string bytes = fmx::BytesOf(fmx::V(text));
        uint32_t taken = fmx::Clipped(uint32_t(bytes.size()), position, size);
        // With capacity 4 and ten bytes from position 2, three bytes are copied and the NUL goes
        // to buffer[3].
        if (taken > capacity - 1)
            taken = capacity - 1;
        if (taken)
            std::memcpy(buffer, bytes.data() + position, taken);
        buffer[taken] = '\0';
    });
}

// The range widened from Windows-1252 (no terminator).
void FM_Text_GetUnicode(const fmx::Text& text, uint16_t* buffer, uint32_t position, uint32_t size, ErrorRecord& err)
{
    GuardedVoid(err, [&] {
        const std::string bytes = fmx::BytesOf(fmx::V(text));
        const uint32_t taken = fmx::Clipped(uint32_t(bytes.size()), position, size);
        // The buffer stays untouched when there is nothing to copy. No capacity is passed, so the
        // caller must provide room for the requested range.
        if (!buffer || !taken)
            return;
        std::wstring wide(taken, L'\0');
        // This code page maps one byte to one UTF-16 unit, so any other count means failure, and
        // each byte is then widened to the same numeric value.
        if (MultiByteToWideChar(1252, 0, bytes.data() + position, int(taken), wide.data(), int(taken)) != int(taken)) {
            for (uint32_t i = 0; i < taken; ++i)
                wide[i] = wchar_t(uint8_t(bytes[position + i]));
        }
        std::memcpy(buffer, wide.data(), taken * sizeof(uint16_t));
    });
}

void FM_Text_Lowercase(fmx::Text& text, ErrorRecord& err)
{
    // Works in place under the lock; the explicit size is needed because the bytes carry no
    // terminator.
    GuardedVoid(err, [&] {
        HostValue& v = fmx::V(text);
        const uint32_t size = fmx::SizeOf(v);
        fmx::HostLockHandle(v.handle);
        if (size)
            CharLowerBuffA(*v.handle, size);
        fmx::HostUnlockHandle(v.handle);
    });
}

fmx::Data* FM_Data_Constructor1(ErrorRecord& err)
{
    return Guarded(err, [] { return reinterpret_cast<fmx::Data*>(fmx::NewValue(fmx::kDTInvalid)); });
}

void FM_Data_Delete(fmx::Data* data, ErrorRecord& err)
{
    GuardedVoid(err, [&] { fmx::Release(reinterpret_cast<HostValue*>(data)); });
}

// Drops the bytes and sets the type given, while locale and precision stay. If the resize fails,
// the old type is kept.
void FM_Data_Clear(fmx::Data& data, int32_t nativeType, ErrorRecord& err)
{
    GuardedVoid(err, [&] {
        fmx::Resize(fmx::V(data), 0);
        fmx::V(data).nativeType = nativeType;
    });
}

bool FM_Data_IsEmpty(const fmx::Data& data, ErrorRecord& err)
{
    // Emptiness depends on the bytes, not the type: a number 0 holds the text "0" and is not
    // empty. A failed read counts as empty.
    return Guarded(err, [&] { return fmx::SizeOf(fmx::V(data)) == 0; }, true);
}

bool FM_Data_GetAsBoolean(const fmx::Data& data, ErrorRecord& err)
{
    // Empty or non-numeric content is false, and so is "0", while "0.5" is true.
    return Guarded(err, [&] { return fmx::SizeOf(fmx::V(data)) != 0 && fmx::NumberOf(fmx::V(data)) != 0; });
}

int32_t FM_Data_GetNativeType(const fmx::Data& data, ErrorRecord& err)
{
    return Guarded(err, [&] { return fmx::V(data).nativeType; });
}

const fmx::Locale* FM_Data_GetLocale(const fmx::Data& data, ErrorRecord& err)
{
    // HostLocale is a single int32_t, so the address of the value's locale field serves as a
    // Locale, and FM_Data_SetAsText reads it back the same way. It lives inside the data and must
    // not go to FM_Locale_Delete.
    return Guarded(err, [&] { return reinterpret_cast<const fmx::Locale*>(&fmx::V(data).locale); });
}

const fmx::Text* FM_Data_GetAsText(const fmx::Data& data, ErrorRecord& err)
{
    // No conversion or copy: the same record is seen as a Text. The pointer lasts as long as the
    // data, shows later changes to it and must not be deleted separately.
    return Guarded(err, [&] { return reinterpret_cast<const fmx::Text*>(&data); });
}

const fmx::FixPt* FM_Data_GetAsNumber(const fmx::Data& data, ErrorRecord& err)
{
    // Also a view of the same record; the text is parsed later, when FM_FixPt_AsLong or
    // FM_FixPt_AsBool asks for a value.
    return Guarded(err, [&] { return reinterpret_cast<const fmx::FixPt*>(&data); });
}

void FM_Data_SetAsText(fmx::Data& data, const fmx::Text& text, const fmx::Locale& locale, int32_t nativeType,
                       ErrorRecord& err)
{
    GuardedVoid(err, [&] {
        HostValue& to = fmx::V(data);
        const HostValue& from = fmx::V(text);
        // The copy comes first because the text may be this very data, seen through
        // FM_Data_GetAsText.
        const std::string bytes = fmx::BytesOf(from);
        fmx::SetBytes(to, bytes.data(), uint32_t(bytes.size()));
        to.nativeType = nativeType;
        to.locale = reinterpret_cast<const fmx::HostLocale&>(locale).type;
        to.precision = from.precision;
    });
}

void FM_Data_SetAsNumber(fmx::Data& data, const fmx::FixPt& number, int32_t nativeType, ErrorRecord& err)
{
    GuardedVoid(err, [&] {
        HostValue& to = fmx::V(data);
        const HostValue& from = fmx::V(number);
        // The number moves as its text, without being parsed and formatted again. Its locale goes
        // along, as the caller passes none.
        const std::string bytes = fmx::BytesOf(from);
        fmx::SetBytes(to, bytes.data(), uint32_t(bytes.size()));
        to.nativeType = nativeType;
        to.locale = from.locale;
        to.precision = from.precision;
    });
}

fmx::FixPt* FM_FixPt_Constructor1(int32_t value, int32_t precision, ErrorRecord& err)
{
    return Guarded(err, [&] {
        HostValue* v = fmx::NewValue(fmx::kDTNumber);
        try {
            v->precision = precision;
            const std::string text = fmx::NumberText(value, precision);
            fmx::SetBytes(*v, text.data(), uint32_t(text.size()));
        } catch (...) {
            // The new value has no other owner yet, so it is released here before the rethrow lets
            // Guarded record the code.
            fmx::Release(v);
            throw;
        }
        return reinterpret_cast<fmx::FixPt*>(v);
    });
}

void FM_FixPt_Delete(fmx::FixPt* number, ErrorRecord& err)
{
    GuardedVoid(err, [&] { fmx::Release(reinterpret_cast<HostValue*>(number)); });
}

void FM_FixPt_AssignInt(fmx::FixPt& number, int32_t value, ErrorRecord& err)
{
    GuardedVoid(err, [&] {
        HostValue& v = fmx::V(number);
        // The precision the number already has is used and kept.
        const std::string text = fmx::NumberText(value, v.precision);
        fmx::SetBytes(v, text.data(), uint32_t(text.size()));
        v.nativeType = fmx::kDTNumber;
    });
}

// Empty or non-numeric text reads as 0 without an error: the core's parameter reading takes a
// missing number as 0.
int32_t FM_FixPt_AsLong(const fmx::FixPt& number, ErrorRecord& err)
{
    return Guarded(err, [&] {
        // Cuts toward zero, so "-3.7" gives -3.
        const double value = std::trunc(fmx::NumberOf(fmx::V(number)));
        // Written as a negated range test so that NaN fails it too. Out-of-range values such as
        // "3000000000" give 0 without an error, since converting them to int32_t would be
        // undefined.
        if (!(value >= -2147483648.0 && value <= 2147483647.0))
            return int32_t(0);
        return int32_t(value);
    });
}

bool FM_FixPt_AsBool(const fmx::FixPt& number, ErrorRecord& err)
{
    // Tests the untruncated value, so "0.4" is true here although FM_FixPt_AsLong gives 0.
    return Guarded(err, [&] { return fmx::NumberOf(fmx::V(number)) != 0; });
}

fmx::DataVect* FM_DataVect_Constructor1(ErrorRecord& err)
{
    return Guarded(err, [] { return reinterpret_cast<fmx::DataVect*>(new fmx::HostDataVect); });
}

uint32_t FM_DataVect_Size(const fmx::DataVect& vect, ErrorRecord& err)
{
    return Guarded(err, [&] { return uint32_t(fmx::V(vect).items.size()); });
}

const fmx::Data* FM_DataVect_At(const fmx::DataVect& vect, uint32_t index, ErrorRecord& err)
{
    return Guarded(err, [&] {
        const auto& items = fmx::V(vect).items;
        // A bad index ends as kUnknown and a null pointer. A valid one yields an element the
        // vector still owns, usable until the vector is cleared or deleted; later pushes move only
        // the pointers, not the values.
        if (index >= items.size())
            throw std::out_of_range("invalid vector<T> subscript");
        return reinterpret_cast<const fmx::Data*>(items[index]);
    });
}

const fmx::Text* FM_DataVect_AtAsText(const fmx::DataVect& vect, uint32_t index, ErrorRecord& err)
{
    // Needs no guard of its own: the inner call sets the record, and its null passes through the
    // cast.
    return reinterpret_cast<const fmx::Text*>(FM_DataVect_At(vect, index, err));
}

void FM_DataVect_PushBack(fmx::DataVect& vect, const fmx::Data& data, ErrorRecord& err)
{
    GuardedVoid(err, [&] {
        const HostValue& from = fmx::V(data);
        // The vector gets its own copy of the bytes and fields, so later changes to the source do
        // not reach it.
        HostValue* copy = fmx::NewValue(from.nativeType);
        try {
            const std::string bytes = fmx::BytesOf(from);
            fmx::SetBytes(*copy, bytes.data(), uint32_t(bytes.size()));
            copy->locale = from.locale;
            copy->precision = from.precision;
            // Ownership passes to the vector here. If growing it throws, the handler below still
            // has to release the copy.
            fmx::V(vect).items.push_back(copy);
        } catch (...) {
            fmx::Release(copy);
            throw;
        }
    });
}

void FM_DataVect_Clear(fmx::DataVect& vect, ErrorRecord& err)
{
    GuardedVoid(err, [&] {
        auto& items = fmx::V(vect).items;
        // The items are raw pointers, so clearing the vector alone would not free the values or
        // their handles.
        for (HostValue* v : items)
            fmx::Release(v);
        items.clear();
        items.shrink_to_fit();
    });
}

void FM_DataVect_Delete(fmx::DataVect* vect, ErrorRecord& err)
{
    GuardedVoid(err, [&] {
        if (!vect)
            return;
        // Must precede the delete, which frees just the list of pointers. This call catches its
        // own failures, so the delete still runs and the code it recorded stays in err.
        FM_DataVect_Clear(*vect, err);
        delete reinterpret_cast<fmx::HostDataVect*>(vect);
    });
}

}  // extern "C"
