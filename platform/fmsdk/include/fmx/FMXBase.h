// Basic types of the host plug-in SDK: the error record every flat call fills, the value classes
// the host owns (declared opaque here), text encodings, native data types and the callback of an
// external function.
#pragma once

#include <cstdint>
#include <exception>
#include <new>

#if defined(_WIN32)
#define FMX_API
#else
#define FMX_API __attribute__((visibility("default")))
#endif

namespace fmx {

// Filled by every flat FM_* call: code 0 no error, 1 out of memory, 2 any other failure.
struct ErrorRecord {
    enum : int32_t { kNoErr = 0, kBadAlloc = 1, kUnknown = 2 };
    int32_t version = 1;
    int32_t code = kNoErr;

    // Turns a failed call into the exception the wrapper classes raise.
    inline void Check() const;
};

// A host failure that is not a shortage of memory; carries the record's code.
class Exception : public std::exception {
public:
    explicit Exception(int32_t code) : code_(code) {}
    int32_t Code() const { return code_; }
    const char* what() const noexcept override { return "host SDK call failed"; }

private:
    int32_t code_;
};

inline void ErrorRecord::Check() const
{
    if (code == kBadAlloc)
        throw std::bad_alloc();
    if (code != kNoErr)
        throw Exception(code);
}

// Byte encodings of text assigned from or read into 8-bit buffers.
enum Encoding : int32_t {
    kEncoding_Native = 0,   // the host's platform encoding (Mac Roman on the Mac)
    kEncoding_UTF8 = 1,
    kEncoding_Windows = 2,  // Windows-1252
    kEncoding_MacRoman = 3,
};

// Native types of a data value.
enum DataType : int32_t {
    kDTInvalid = 0,
    kDTText = 1,
    kDTNumber = 2,
    kDTDate = 3,
    kDTTime = 4,
    kDTTimeStamp = 5,
    kDTBinary = 6,
    kDTBoolean = 7,
};

// Locale types of a locale value.
enum LocaleType : int32_t { kLocale_None = 0, kLocale_System = 1 };

// Default precision of numbers made by the host.
constexpr int32_t kDefaultPrecision = 16;

class Text;
class Data;
class DataVect;
class FixPt;
class Locale;
class BinaryData;
class QuadChar;
class ExprEnv;

typedef int16_t errcode;

// Callback of a registered external function: the host passes the function id, the expression
// environment of the calculation (null on an old-style call), the parameters and the result value.
typedef errcode (*ExtPluginType)(int16_t functionId, const ExprEnv* env, const DataVect& params, Data& result);

}  // namespace fmx
