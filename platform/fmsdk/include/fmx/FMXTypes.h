// Wrapper classes over the flat host functions. The objects belong to the host: they are made
// with New() (or operator new) and freed with delete, and every member forwards to its FM_* call
// and raises the record's failure as an exception (std::bad_alloc or fmx::Exception).
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "fmx/FMXCalls.h"

namespace fmx {

namespace detail {
// Test hook (fmx/testing/SdkFaults.h): a code of 0 or more makes the next wrapper call raise it
// as a host exception, whatever its flat call answered.
inline int32_t& InjectedFailure()
{
    // Starts at -1 for nothing armed, as 0 is already a code that can be injected. Being a static
    // of an inline function, it is one slot shared by the sources that include this header, and it
    // is not per thread.
    static int32_t code = -1;
    return code;
}

// Runs after the flat call, so an injected failure does not stop the call from taking effect; it
// only replaces its outcome.
inline void CheckCall(const ErrorRecord& err)
{
    if (InjectedFailure() >= 0) {
        // The code is copied first because the slot it comes from is reset on the next line.
        int32_t code = InjectedFailure();
        // Disarmed before the throw, so exactly one call fails. Left armed, later wrapper calls
        // would fail too, including those made while handling this exception.
        InjectedFailure() = -1;
        // Raised as Exception whatever the number: an injected 1 gives Exception(1), not the
        // std::bad_alloc that a real code 1 gives, and even 0 raises.
        throw Exception(code);
    }
    err.Check();
}

// Runs one flat call with a fresh error record and raises its failure.
template <typename F>
inline auto Call(F&& f)
{
    // A new record for each call starts at kNoErr, so a code left by an earlier failure cannot be
    // taken for this one's.
    ErrorRecord err;
    // A void result cannot be stored in a variable, so those calls need their own branch. Only the
    // branch that fits is instantiated.
    if constexpr (std::is_void_v<decltype(f(err))>) {
        f(err);
        CheckCall(err);
    } else {
        // The result has to wait until the record is checked. If the call failed, the exception
        // leaves here and the caller never sees the value, such as a null pointer.
        auto result = f(err);
        CheckCall(err);
        return result;
    }
}
// Frees a host object without raising: destruction must not throw.
template <typename T, typename F>
inline void Free(void* p, F&& f)
{
    // The record is needed for the signature, but its code is not read. As CheckCall is bypassed,
    // an injected failure also stays armed across a delete and hits the next checked call.
    ErrorRecord err;
    f(static_cast<T*>(p), err);
}
}  // namespace detail

// Gives a class its host-object rules. Copying is deleted and the constructor is private, so
// outside code cannot put an instance on the stack. The class's operator delete makes a plain
// delete, and so std::unique_ptr, hand the pointer to the host's deleter rather than the C++ heap.
// It ends in a private section, so each class must write public: again after it.
#define FMX_HOST_OBJECT(Class, Deleter)                                      \
public:                                                                      \
    Class(const Class&) = delete;                                            \
    Class& operator=(const Class&) = delete;                                 \
    static void operator delete(void* p) { detail::Free<Class>(p, Deleter); } \
                                                                             \
private:                                                                     \
    Class() = default;

// Has no fields: the this pointer is the address of the host's object, passed straight to the flat
// calls. Adding a member or a virtual function would read memory that the host laid out. The other
// wrapper classes work the same way.
class Text {
    FMX_HOST_OBJECT(Text, FM_Text_Delete)
public:
    // The caller owns the result and must delete it, or use TextAutoPtr to have that done.
    static Text* New() { return detail::Call([](ErrorRecord& e) { return FM_Text_Constructor1(e); }); }
    uint32_t GetSize() const { return detail::Call([&](ErrorRecord& e) { return FM_Text_GetSize(*this, e); }); }
    // The default encoding is the host's native one, so a UTF-8 string with characters beyond
    // ASCII must be passed with kEncoding_UTF8 or it is read wrongly.
    void Assign(const char* s, int32_t encoding = kEncoding_Native)
    {
        detail::Call([&](ErrorRecord& e) { FM_Text_Assign(*this, s, encoding, e); });
    }
    void AssignWithLength(const char* s, uint32_t length, int32_t encoding = kEncoding_Native)
    {
        detail::Call([&](ErrorRecord& e) { FM_Text_AssignWithLength(*this, s, length, encoding, e); });
    }
    void AssignUnicode(const uint16_t* s) { detail::Call([&](ErrorRecord& e) { FM_Text_AssignUnicode(*this, s, e); }); }
    void AssignUnicodeWithLength(const uint16_t* s, uint32_t length)
    {
        detail::Call([&](ErrorRecord& e) { FM_Text_AssignUnicodeWithLength(*this, s, length, e); });
    }
    // With the defaults this copies the whole of other, which is the way to duplicate a text,
    // since the copy constructor is deleted.
    void SetText(const Text& other, uint32_t position = 0, uint32_t size = kTextEnd)
    {
        detail::Call([&](ErrorRecord& e) { FM_Text_SetText(*this, other, position, size, e); });
    }
    void AppendText(const Text& other, uint32_t position = 0, uint32_t size = kTextEnd)
    {
        detail::Call([&](ErrorRecord& e) { FM_Text_AppendText(*this, other, position, size, e); });
    }
    // The position has no default, so emptying a text has to be spelled out as DeleteText(0).
    void DeleteText(uint32_t position, uint32_t size = kTextEnd)
    {
        detail::Call([&](ErrorRecord& e) { FM_Text_DeleteText(*this, position, size, e); });
    }
    // The encoding comes last, so choosing one means writing the range too, as in GetBytes(buffer,
    // capacity, 0, kTextEnd, kEncoding_UTF8).
    void GetBytes(char* buffer, uint32_t capacity, uint32_t position = 0, uint32_t size = kTextEnd,
                  int32_t encoding = kEncoding_Native) const
    {
        detail::Call([&](ErrorRecord& e) { FM_Text_GetBytes(*this, buffer, capacity, position, size, encoding, e); });
    }
    // Size has no default because the buffer must hold that many units; take it from GetSize, less
    // the position.
    void GetUnicode(uint16_t* buffer, uint32_t position, uint32_t size) const
    {
        detail::Call([&](ErrorRecord& e) { FM_Text_GetUnicode(*this, buffer, position, size, e); });
    }
    void Lowercase() { detail::Call([&](ErrorRecord& e) { FM_Text_Lowercase(*this, e); }); }
};

class Locale {
    FMX_HOST_OBJECT(Locale, FM_Locale_Delete)
public:
    // Without an argument this is the system locale; kLocale_None has to be asked for.
    static Locale* New(int32_t type = kLocale_System)
    {
        return detail::Call([&](ErrorRecord& e) { return FM_Locale_Constructor1(type, e); });
    }
};

class FixPt {
    FMX_HOST_OBJECT(FixPt, FM_FixPt_Delete)
public:
    // With no arguments this makes a zero with the default precision of 16.
    static FixPt* New(int32_t value = 0, int32_t precision = kDefaultPrecision)
    {
        return detail::Call([&](ErrorRecord& e) { return FM_FixPt_Constructor1(value, precision, e); });
    }
    void AssignInt(int32_t value) { detail::Call([&](ErrorRecord& e) { FM_FixPt_AssignInt(*this, value, e); }); }
    void AssignDouble(double value) { detail::Call([&](ErrorRecord& e) { FM_FixPt_AssignDouble(*this, value, e); }); }
    int32_t AsLong() const { return detail::Call([&](ErrorRecord& e) { return FM_FixPt_AsLong(*this, e); }); }
    bool AsBool() const { return detail::Call([&](ErrorRecord& e) { return FM_FixPt_AsBool(*this, e); }); }
    double AsFloat() const { return detail::Call([&](ErrorRecord& e) { return FM_FixPt_AsFloat(*this, e); }); }
    int32_t GetPrecision() const
    {
        return detail::Call([&](ErrorRecord& e) { return FM_FixPt_GetPrecision(*this, e); });
    }
};

class BinaryData {
    FMX_HOST_OBJECT(BinaryData, FM_BinaryData_Delete)
public:
    static BinaryData* New() { return detail::Call([](ErrorRecord& e) { return FM_BinaryData_Constructor1(e); }); }
    uint32_t GetSize() const
    {
        return detail::Call([&](ErrorRecord& e) { return FM_BinaryData_GetSize(*this, e); });
    }
    // Call GetSize first to allocate the buffer; capacity is in bytes.
    void GetBytes(void* buffer, uint32_t capacity) const
    {
        detail::Call([&](ErrorRecord& e) { FM_BinaryData_GetBytes(*this, buffer, capacity, e); });
    }
    void Assign(const void* bytes, uint32_t length)
    {
        detail::Call([&](ErrorRecord& e) { FM_BinaryData_Assign(*this, bytes, length, e); });
    }
};

// The getters return const references to host objects. Bind them to a reference and never delete
// them; to keep a text, copy it with SetText into one of your own.
class Data {
    FMX_HOST_OBJECT(Data, FM_Data_Delete)
public:
    static Data* New() { return detail::Call([](ErrorRecord& e) { return FM_Data_Constructor1(e); }); }
    void Clear(int32_t nativeType = kDTInvalid)
    {
        detail::Call([&](ErrorRecord& e) { FM_Data_Clear(*this, nativeType, e); });
    }
    bool IsEmpty() const { return detail::Call([&](ErrorRecord& e) { return FM_Data_IsEmpty(*this, e); }); }
    bool GetAsBoolean() const
    {
        return detail::Call([&](ErrorRecord& e) { return FM_Data_GetAsBoolean(*this, e); });
    }
    int32_t GetNativeType() const
    {
        return detail::Call([&](ErrorRecord& e) { return FM_Data_GetNativeType(*this, e); });
    }
    const Locale& GetLocale() const
    {
        // Call raises a failure before the star is applied, so a failed call's pointer is not
        // dereferenced. The other getters that return references rely on the same order.
        return *detail::Call([&](ErrorRecord& e) { return FM_Data_GetLocale(*this, e); });
    }
    const Text& GetAsText() const
    {
        return *detail::Call([&](ErrorRecord& e) { return FM_Data_GetAsText(*this, e); });
    }
    const FixPt& GetAsNumber() const
    {
        return *detail::Call([&](ErrorRecord& e) { return FM_Data_GetAsNumber(*this, e); });
    }
    const BinaryData& GetBinaryData() const
    {
        return *detail::Call([&](ErrorRecord& e) { return FM_Data_GetBinaryData(*this, e); });
    }
    // A locale is required even for plain text; the native type defaults to kDTText.
    void SetAsText(const Text& text, const Locale& locale, int32_t nativeType = kDTText)
    {
        detail::Call([&](ErrorRecord& e) { FM_Data_SetAsText(*this, text, locale, nativeType, e); });
    }
    void SetAsNumber(const FixPt& number, int32_t nativeType = kDTNumber)
    {
        detail::Call([&](ErrorRecord& e) { FM_Data_SetAsNumber(*this, number, nativeType, e); });
    }
    void SetBinaryData(const BinaryData& binary)
    {
        detail::Call([&](ErrorRecord& e) { FM_Data_SetBinaryData(*this, binary, e); });
    }
};

// The callback of an external function receives its parameters as a const DataVect, so there only
// the reading members can be called.
class DataVect {
    FMX_HOST_OBJECT(DataVect, FM_DataVect_Delete)
public:
    static DataVect* New() { return detail::Call([](ErrorRecord& e) { return FM_DataVect_Constructor1(e); }); }
    uint32_t Size() const { return detail::Call([&](ErrorRecord& e) { return FM_DataVect_Size(*this, e); }); }
    const Data& At(uint32_t index) const
    {
        return *detail::Call([&](ErrorRecord& e) { return FM_DataVect_At(*this, index, e); });
    }
    const Text& AtAsText(uint32_t index) const
    {
        return *detail::Call([&](ErrorRecord& e) { return FM_DataVect_AtAsText(*this, index, e); });
    }
    const FixPt& AtAsNumber(uint32_t index) const
    {
        return *detail::Call([&](ErrorRecord& e) { return FM_DataVect_AtAsNumber(*this, index, e); });
    }
    void PushBack(const Data& data) { detail::Call([&](ErrorRecord& e) { FM_DataVect_PushBack(*this, data, e); }); }
    void Clear() { detail::Call([&](ErrorRecord& e) { FM_DataVect_Clear(*this, e); }); }
};

class QuadChar {
    FMX_HOST_OBJECT(QuadChar, FM_QuadChar_Delete)
public:
    static QuadChar* New(char c0, char c1, char c2, char c3)
    {
        return detail::Call([&](ErrorRecord& e) { return FM_QuadChar_Constructor2(c0, c1, c2, c3, e); });
    }
    // From a packed code, the first character in the most significant byte.
    static QuadChar* New(uint32_t code)
    {
        // Each cast keeps the low byte of the shifted value: 0x41424344 gives 0x41, 0x42, 0x43 and
        // 0x44, that is A, B, C and D. Four arguments select the other overload, so this does not
        // call itself.
        return New(char(code >> 24), char(code >> 16), char(code >> 8), char(code));
    }
    uint32_t GetValue() const { return detail::Call([&](ErrorRecord& e) { return FM_QuadChar_GetValue(*this, e); }); }
};

class ExprEnv {
    FMX_HOST_OBJECT(ExprEnv, FM_ExprEnv_Delete)
public:
    static ExprEnv* New() { return detail::Call([](ErrorRecord& e) { return FM_ExprEnv_Constructor1(e); }); }
    // Evaluates a calculation in this environment; answers the host's error code (0 success).
    errcode Evaluate(const Text& expression, Data& result) const
    {
        // Only a failure of the call is raised. An error in the calculation comes back as the
        // return value, so check it before using result.
        return detail::Call([&](ErrorRecord& e) { return FM_ExprEnv_Evaluate(*this, expression, result, e); });
    }
    // Static, because registration needs no environment object. The id, name and prototype are
    // passed by reference and stay the caller's to delete.
    static errcode RegisterExternalFunction(const QuadChar& pluginId, int16_t functionId, const Text& name,
                                            const Text& prototype, int16_t minArgs, int16_t maxArgs, uint32_t flags,
                                            ExtPluginType callback)
    {
        return detail::Call([&](ErrorRecord& e) {
            return FM_ExprEnv_RegisterExternalFunction(pluginId, functionId, name, prototype, minArgs, maxArgs, flags,
                                                       callback, e);
        });
    }
    // Pass the same plug-in id and function id that were registered.
    static errcode UnRegisterExternalFunction(const QuadChar& pluginId, int16_t functionId)
    {
        return detail::Call([&](ErrorRecord& e) { return FM_ExprEnv_UnRegisterExternalFunction(pluginId, functionId, e); });
    }
};

#undef FMX_HOST_OBJECT

// Owning pointers that make their object on construction.
template <typename T>
class AutoPtr : public std::unique_ptr<T> {
public:
    // The arguments go to T::New, so QuadCharAutoPtr id('A', 'B', 'C', 'D') makes a code and a
    // bare TextAutoPtr t already holds an empty-handed call's new text. Construction can therefore
    // throw. It does not adopt an existing pointer; use reset for that. On destruction,
    // unique_ptr's delete reaches the host's deleter.
    template <typename... Args>
    explicit AutoPtr(Args... args) : std::unique_ptr<T>(T::New(args...)) {}
    // Needs a held object: after release or a move from this pointer there is nothing to refer to.
    T& operator*() const { return *this->get(); }
};
using TextAutoPtr = AutoPtr<Text>;
using DataAutoPtr = AutoPtr<Data>;
using FixPtAutoPtr = AutoPtr<FixPt>;
using LocaleAutoPtr = AutoPtr<Locale>;
using DataVectAutoPtr = AutoPtr<DataVect>;
using BinaryDataAutoPtr = AutoPtr<BinaryData>;
using QuadCharAutoPtr = AutoPtr<QuadChar>;
using ExprEnvAutoPtr = AutoPtr<ExprEnv>;

}  // namespace fmx
