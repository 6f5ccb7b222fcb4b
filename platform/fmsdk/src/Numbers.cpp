// Fixed-point numbers, their text form, and locales.
#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "Encoding.h"
#include "Guard.h"
#include "Values.h"

using namespace fmsdk;
using fmx::ErrorRecord;

namespace fmsdk {

// Implements fixed-point numbers as a double with a precision, together with their text form, and
// the small locale and four-character code objects. FormatNumber and ParseNumber are the two
// directions between number and text, and data values use them to keep both forms in step.
// Precision affects only the formatting; arithmetic values are stored and returned unrounded.
// Infinities and NaN are turned into 0 both when parsing and when assigning a double.
std::u16string FormatNumber(const NumberValue& n)
{
    std::ostringstream out;
    // Precision counts significant digits, not decimals: 1234.5 at precision 3 becomes "1.23e+03".
    // The clamp raises 0 or a negative precision to 1, and 17 digits are enough to tell any two
    // doubles apart.
    out << std::setprecision(std::clamp(n.precision, 1, 17)) << n.value;
    std::string s = out.str();
    return std::u16string(s.begin(), s.end());
}

namespace {

// Whether strtod may read the character as part of a number: spaces, signs, digits, letters
// (exponents, hex digits, inf, nan), the point, the parentheses and underscores of a NaN's tail,
// and the current locale's decimal point. strtod stops at any other character, so the text can
// end there without changing the number.
bool MayBeInNumber(char16_t u, const char* point)
{
    // Also makes the narrowing to char below lossless.
    if (u >= 0x80)
        return false;
    const char c = char(u);
    // The test of c comes first because strchr finds the terminator when asked for 0, which would
    // let a zero unit through.
    return std::isalnum(static_cast<unsigned char>(c)) || std::isspace(static_cast<unsigned char>(c)) ||
           (c && (std::strchr("+-.()_", c) || std::strchr(point, c)));
}

}  // namespace

double ParseNumber(const std::u16string& units)
{
    // strtod follows the C locale, so the same decimal point has to be let through here. With "."
    // as the point, "1,5" is cut at the comma and gives 1.
    const char* point = std::localeconv()->decimal_point;
    std::string ascii;
    for (char16_t u : units) {
        if (!MayBeInNumber(u, point))
            break;
        ascii += char(u);
    }
    double v = std::strtod(ascii.c_str(), nullptr);
    // Text with no number at its start yields 0 from strtod. "1e999" overflows to infinity and
    // "nan" parses as NaN, and both become 0 here.
    return std::isfinite(v) ? v : 0;
}

}  // namespace fmsdk

extern "C" {

fmx::FixPt* FM_FixPt_Constructor1(int32_t value, int32_t precision, ErrorRecord& err)
{
    // The precision is kept as given, and FM_FixPt_GetPrecision returns it so; only FormatNumber
    // limits it.
    return Guarded(err, (fmx::FixPt*)nullptr, [&] {
        return Out<fmx::FixPt>(new NumberValue{double(value), precision});
    });
}

void FM_FixPt_Delete(fmx::FixPt* number, ErrorRecord& err)
{
    Guarded(err, [&] { delete reinterpret_cast<NumberValue*>(number); });
}

void FM_FixPt_AssignInt(fmx::FixPt& number, int32_t value, ErrorRecord& err)
{
    Guarded(err, [&] { As<NumberValue>(number).value = value; });
}

void FM_FixPt_AssignDouble(fmx::FixPt& number, double value, ErrorRecord& err)
{
    Guarded(err, [&] { As<NumberValue>(number).value = std::isfinite(value) ? value : 0; });
}

int32_t FM_FixPt_AsLong(const fmx::FixPt& number, ErrorRecord& err)
{
    return Guarded(err, 0, [&] {
        double v = std::trunc(As<NumberValue>(number).value);
        // Clamped before the cast, since converting an out-of-range double to an integer is
        // undefined: 3e9 gives 2147483647, and -2.9, already truncated, gives -2.
        return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
    });
}

bool FM_FixPt_AsBool(const fmx::FixPt& number, ErrorRecord& err)
{
    return Guarded(err, false, [&] { return As<NumberValue>(number).value != 0; });
}

double FM_FixPt_AsFloat(const fmx::FixPt& number, ErrorRecord& err)
{
    return Guarded(err, 0.0, [&] { return As<NumberValue>(number).value; });
}

int32_t FM_FixPt_GetPrecision(const fmx::FixPt& number, ErrorRecord& err)
{
    return Guarded(err, 0, [&] { return As<NumberValue>(number).precision; });
}

fmx::Locale* FM_Locale_Constructor1(int32_t type, ErrorRecord& err)
{
    return Guarded(err, (fmx::Locale*)nullptr, [&] { return Out<fmx::Locale>(new LocaleValue{type}); });
}

void FM_Locale_Delete(fmx::Locale* locale, ErrorRecord& err)
{
    Guarded(err, [&] { delete reinterpret_cast<LocaleValue*>(locale); });
}

fmx::QuadChar* FM_QuadChar_Constructor2(char c0, char c1, char c2, char c3, ErrorRecord& err)
{
    return Guarded(err, (fmx::QuadChar*)nullptr, [&] {
        // The first character lands in the top byte, so 'A', 'B', 'C', 'D' gives 0x41424344. Going
        // through uint8_t stops a signed char of 0x80 or more from extending its sign over the
        // other bytes.
        uint32_t code = uint32_t(uint8_t(c0)) << 24 | uint32_t(uint8_t(c1)) << 16 | uint32_t(uint8_t(c2)) << 8 |
                        uint8_t(c3);
        return Out<fmx::QuadChar>(new QuadValue{code});
    });
}

void FM_QuadChar_Delete(fmx::QuadChar* code, ErrorRecord& err)
{
    Guarded(err, [&] { delete reinterpret_cast<QuadValue*>(code); });
}

uint32_t FM_QuadChar_GetValue(const fmx::QuadChar& code, ErrorRecord& err)
{
    return Guarded(err, 0u, [&] { return As<QuadValue>(code).code; });
}

}  // extern "C"
