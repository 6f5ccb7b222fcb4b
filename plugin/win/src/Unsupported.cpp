// Flat SDK functions an old Windows host has no counterpart for. The core does not call them on
// Windows; they exist for the shared code that names them and answer a failure (code 2).
#include "fmx/FMX.h"

using fmx::ErrorRecord;

namespace {

template <typename R = int>
R Refused(ErrorRecord& err, R answer = R())
{
    err.code = ErrorRecord::kUnknown;
    return answer;
}

}  // namespace

extern "C" {

void FM_Text_AssignUnicode(fmx::Text&, const uint16_t*, ErrorRecord& err) { Refused(err); }

fmx::QuadChar* FM_QuadChar_Constructor2(char, char, char, char, ErrorRecord& err)
{
    return Refused<fmx::QuadChar*>(err, nullptr);
}

void FM_QuadChar_Delete(fmx::QuadChar*, ErrorRecord& err) { Refused(err); }

fmx::errcode FM_ExprEnv_RegisterExternalFunction(const fmx::QuadChar&, int16_t, const fmx::Text&, const fmx::Text&,
                                                 int16_t, int16_t, uint32_t, fmx::ExtPluginType, ErrorRecord& err)
{
    return Refused<fmx::errcode>(err, -1);
}

fmx::errcode FM_ExprEnv_UnRegisterExternalFunction(const fmx::QuadChar&, int16_t, ErrorRecord& err)
{
    return Refused<fmx::errcode>(err, -1);
}

}  // extern "C"

extern "C" {

const fmx::BinaryData* FM_Data_GetBinaryData(const fmx::Data&, ErrorRecord& err)
{
    return Refused<const fmx::BinaryData*>(err, nullptr);
}

void FM_Data_SetBinaryData(fmx::Data&, const fmx::BinaryData&, ErrorRecord& err) { Refused(err); }

}  // extern "C"
