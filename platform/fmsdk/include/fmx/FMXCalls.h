// The host's flat plug-in functions. Each takes the error record last, sets its code and never
// throws. Text positions and sizes count 16-bit units; a size of kTextEnd means "to the end".
#pragma once

#include "fmx/FMXBase.h"

namespace fmx {
// The largest 32-bit value. The Text wrappers use it as their default size, so SetText and
// AppendText without a range take the whole source.
constexpr uint32_t kTextEnd = 0xFFFFFFFFu;
}

extern "C" {

// Texts
FMX_API fmx::Text* FM_Text_Constructor1(fmx::ErrorRecord& err);
// Reached through the wrapper's operator delete, which does not look at the record afterwards,
// because deletion must not throw.
FMX_API void FM_Text_Delete(fmx::Text* text, fmx::ErrorRecord& err);
// Not a byte count: in UTF-8 one 16-bit unit can need three bytes, so a text of size 10 can fill
// 30.
FMX_API uint32_t FM_Text_GetSize(const fmx::Text& text, fmx::ErrorRecord& err);
// There is no length argument, so s must end in a zero byte.
FMX_API void FM_Text_Assign(fmx::Text& text, const char* s, int32_t encoding, fmx::ErrorRecord& err);
// The explicit length lets s be a slice of a larger buffer with no terminator.
FMX_API void FM_Text_AssignWithLength(fmx::Text& text, const char* s, uint32_t length, int32_t encoding,
                                      fmx::ErrorRecord& err);
// Here the end is marked by a zero 16-bit unit, not by a single zero byte.
FMX_API void FM_Text_AssignUnicode(fmx::Text& text, const uint16_t* s, fmx::ErrorRecord& err);
// The length counts units, so an array of 8 bytes has length 4.
FMX_API void FM_Text_AssignUnicodeWithLength(fmx::Text& text, const uint16_t* s, uint32_t length,
                                             fmx::ErrorRecord& err);
FMX_API void FM_Text_SetText(fmx::Text& text, const fmx::Text& other, uint32_t position, uint32_t size,
                             fmx::ErrorRecord& err);
// Position and size select the part of other that is added; they do not say where it goes in text.
FMX_API void FM_Text_AppendText(fmx::Text& text, const fmx::Text& other, uint32_t position, uint32_t size,
                                fmx::ErrorRecord& err);
// Here the range lies in text itself. A size of kTextEnd cuts everything from position onward.
FMX_API void FM_Text_DeleteText(fmx::Text& text, uint32_t position, uint32_t size, fmx::ErrorRecord& err);
// Mixes two measures: capacity is the room in the 8-bit buffer, while position and size pick
// 16-bit units of the text. A euro sign is a size of 1 but takes 3 bytes in UTF-8.
FMX_API void FM_Text_GetBytes(const fmx::Text& text, char* buffer, uint32_t capacity, uint32_t position,
                              uint32_t size, int32_t encoding, fmx::ErrorRecord& err);
// No capacity is passed, so the caller must provide room for all the units asked for. With
// kTextEnd that means everything from position to the end.
FMX_API void FM_Text_GetUnicode(const fmx::Text& text, uint16_t* buffer, uint32_t position, uint32_t size,
                                fmx::ErrorRecord& err);
FMX_API void FM_Text_Lowercase(fmx::Text& text, fmx::ErrorRecord& err);

// Data values
FMX_API fmx::Data* FM_Data_Constructor1(fmx::ErrorRecord& err);
FMX_API void FM_Data_Delete(fmx::Data* data, fmx::ErrorRecord& err);
FMX_API void FM_Data_Clear(fmx::Data& data, int32_t nativeType, fmx::ErrorRecord& err);
FMX_API bool FM_Data_IsEmpty(const fmx::Data& data, fmx::ErrorRecord& err);
FMX_API bool FM_Data_GetAsBoolean(const fmx::Data& data, fmx::ErrorRecord& err);
FMX_API int32_t FM_Data_GetNativeType(const fmx::Data& data, fmx::ErrorRecord& err);
// The answer is a borrowed object: the wrapper hands it out as a const reference, and the caller
// must not delete it. The same holds for the text, number and binary getters below.
FMX_API const fmx::Locale* FM_Data_GetLocale(const fmx::Data& data, fmx::ErrorRecord& err);
FMX_API const fmx::Text* FM_Data_GetAsText(const fmx::Data& data, fmx::ErrorRecord& err);
FMX_API const fmx::FixPt* FM_Data_GetAsNumber(const fmx::Data& data, fmx::ErrorRecord& err);
FMX_API const fmx::BinaryData* FM_Data_GetBinaryData(const fmx::Data& data, fmx::ErrorRecord& err);
// The native type is given apart from the text, so a value set from text can carry a type other
// than kDTText.
FMX_API void FM_Data_SetAsText(fmx::Data& data, const fmx::Text& text, const fmx::Locale& locale, int32_t nativeType,
                               fmx::ErrorRecord& err);
FMX_API void FM_Data_SetAsNumber(fmx::Data& data, const fmx::FixPt& number, int32_t nativeType, fmx::ErrorRecord& err);
FMX_API void FM_Data_SetBinaryData(fmx::Data& data, const fmx::BinaryData& binary, fmx::ErrorRecord& err);

// Fixed-point numbers
FMX_API fmx::FixPt* FM_FixPt_Constructor1(int32_t value, int32_t precision, fmx::ErrorRecord& err);
FMX_API void FM_FixPt_Delete(fmx::FixPt* number, fmx::ErrorRecord& err);
FMX_API void FM_FixPt_AssignInt(fmx::FixPt& number, int32_t value, fmx::ErrorRecord& err);
FMX_API void FM_FixPt_AssignDouble(fmx::FixPt& number, double value, fmx::ErrorRecord& err);
// The answer is 32 bits wide; use FM_FixPt_AsFloat where a fraction matters.
FMX_API int32_t FM_FixPt_AsLong(const fmx::FixPt& number, fmx::ErrorRecord& err);
FMX_API bool FM_FixPt_AsBool(const fmx::FixPt& number, fmx::ErrorRecord& err);
FMX_API double FM_FixPt_AsFloat(const fmx::FixPt& number, fmx::ErrorRecord& err);
FMX_API int32_t FM_FixPt_GetPrecision(const fmx::FixPt& number, fmx::ErrorRecord& err);

// Locales
FMX_API fmx::Locale* FM_Locale_Constructor1(int32_t type, fmx::ErrorRecord& err);
FMX_API void FM_Locale_Delete(fmx::Locale* locale, fmx::ErrorRecord& err);

// Binary (container) data
FMX_API fmx::BinaryData* FM_BinaryData_Constructor1(fmx::ErrorRecord& err);
FMX_API void FM_BinaryData_Delete(fmx::BinaryData* binary, fmx::ErrorRecord& err);
FMX_API uint32_t FM_BinaryData_GetSize(const fmx::BinaryData& binary, fmx::ErrorRecord& err);
// Capacity is in bytes, and FM_BinaryData_GetSize tells how much to allocate. No position is
// taken, so a value cannot be read in pieces.
FMX_API void FM_BinaryData_GetBytes(const fmx::BinaryData& binary, void* buffer, uint32_t capacity,
                                    fmx::ErrorRecord& err);
// The length is explicit, so the bytes may contain zeros.
FMX_API void FM_BinaryData_Assign(fmx::BinaryData& binary, const void* bytes, uint32_t length, fmx::ErrorRecord& err);

// Data vectors (the parameters of an external function)
FMX_API fmx::DataVect* FM_DataVect_Constructor1(fmx::ErrorRecord& err);
FMX_API void FM_DataVect_Delete(fmx::DataVect* vect, fmx::ErrorRecord& err);
FMX_API uint32_t FM_DataVect_Size(const fmx::DataVect& vect, fmx::ErrorRecord& err);
// Answers a borrowed element, as do the text and number forms below; none of them is for the
// caller to delete.
FMX_API const fmx::Data* FM_DataVect_At(const fmx::DataVect& vect, uint32_t index, fmx::ErrorRecord& err);
FMX_API const fmx::Text* FM_DataVect_AtAsText(const fmx::DataVect& vect, uint32_t index, fmx::ErrorRecord& err);
FMX_API const fmx::FixPt* FM_DataVect_AtAsNumber(const fmx::DataVect& vect, uint32_t index, fmx::ErrorRecord& err);
FMX_API void FM_DataVect_PushBack(fmx::DataVect& vect, const fmx::Data& data, fmx::ErrorRecord& err);
FMX_API void FM_DataVect_Clear(fmx::DataVect& vect, fmx::ErrorRecord& err);

// Four-character codes
FMX_API fmx::QuadChar* FM_QuadChar_Constructor2(char c0, char c1, char c2, char c3, fmx::ErrorRecord& err);
FMX_API void FM_QuadChar_Delete(fmx::QuadChar* code, fmx::ErrorRecord& err);
FMX_API uint32_t FM_QuadChar_GetValue(const fmx::QuadChar& code, fmx::ErrorRecord& err);

// Expression environments: calculations and registered external functions
FMX_API fmx::ExprEnv* FM_ExprEnv_Constructor1(fmx::ErrorRecord& err);
FMX_API void FM_ExprEnv_Delete(fmx::ExprEnv* env, fmx::ErrorRecord& err);
// Failure is reported in two places: the return value is the error code of the evaluation, and err
// tells whether the call itself failed. A caller has to look at both.
FMX_API fmx::errcode FM_ExprEnv_Evaluate(const fmx::ExprEnv& env, const fmx::Text& expression, fmx::Data& result,
                                         fmx::ErrorRecord& err);
// The plug-in id and function id together name the function, and unregistering needs the same
// pair. The callback is a plain function pointer without captured state, but it receives the
// function id, so one callback can serve several functions.
FMX_API fmx::errcode FM_ExprEnv_RegisterExternalFunction(const fmx::QuadChar& pluginId, int16_t functionId,
                                                         const fmx::Text& name, const fmx::Text& prototype,
                                                         int16_t minArgs, int16_t maxArgs, uint32_t flags,
                                                         fmx::ExtPluginType callback, fmx::ErrorRecord& err);
FMX_API fmx::errcode FM_ExprEnv_UnRegisterExternalFunction(const fmx::QuadChar& pluginId, int16_t functionId,
                                                           fmx::ErrorRecord& err);

}  // extern "C"
