// Parsing and writing of the scalar preference values.
#include "corvid/PreferenceItems.h"

#include "XmlSpace.h"

#include <limits>
#include <type_traits>

namespace __Corvid__ {

namespace {

// A plain range test, independent of the locale and defined for negative char values too.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text without white space at both ends.
std::string_view Trimmed(const kstd::const_string& text)
{
    // The result points into the text's own bytes and must not outlive it. Text of nothing but
    // white space gives an empty view, so the loops test for empty before they touch an end.
    std::string_view s(text.data(), text.size());
    while (!s.empty() && IsXmlSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsXmlSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Decimal digits only, accumulated with a range check; a leading '-' (then optional white
// space) for signed types, accumulated towards the negative so the minimum reads exactly.
template <class T>
bool ParseInteger(std::string_view s, T& out)
{
    using Wide = std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>;
    bool negative = false;
    // For unsigned types a '-' stays in place and fails the digit test below, so "-0" is refused
    // for them. A leading '+' is refused for every type.
    if constexpr (std::is_signed_v<T>) {
        if (!s.empty() && s.front() == '-') {
            negative = true;
            s.remove_prefix(1);
            while (!s.empty() && IsXmlSpace(s.front()))
                s.remove_prefix(1);
        }
    }
    // Catches empty text as well as a '-' with nothing after it.
    if (s.empty())
        return false;
    Wide value = 0;
    const Wide limit = negative ? Wide(std::numeric_limits<T>::min()) : Wide(std::numeric_limits<T>::max());
    for (char c : s) {
        if (!IsDigit(c))
            return false;
        Wide digit = c - '0';
        if (negative) {
            // Tests before multiplying, so value itself never overflows. For signed char the limit
            // is -128: at the last digit of "-128" value is -12 and (-128 + 8) / 10 is -12, so it
            // passes; for "-129" the quotient is -11, and -12 lies below it.
            if (value < (limit + digit) / 10)
                return false;
            value = value * 10 - digit;
        } else {
            // The same test upwards. With limit 127, "127" compares 12 with (127 - 7) / 10 = 12
            // and passes; "128" compares 12 with 119 / 10 = 11 and is refused.
            if (value > (limit - digit) / 10)
                return false;
            value = value * 10 + digit;
        }
    }
    // Written only on success; the range checks guarantee that the narrowing loses nothing.
    out = T(value);
    return true;
}

} // namespace

#define KST_PREFERENCE_TYPE_NAME(T, NAME)                      \
    template <>                                                \
    const kstd::const_string& PreferenceData<T>::TypeName()    \
    {                                                          \
        static const kstd::const_string name(NAME);            \
        return name;                                           \
    }

// These names are the element names in saved files and the keys of the registry. Changing one
// makes the builder refuse files that use the old name.
KST_PREFERENCE_TYPE_NAME(bool, "kestro:bool")
KST_PREFERENCE_TYPE_NAME(signed char, "kestro:si8")
KST_PREFERENCE_TYPE_NAME(unsigned char, "kestro:ui8")
KST_PREFERENCE_TYPE_NAME(int16_t, "kestro:si16")
KST_PREFERENCE_TYPE_NAME(uint16_t, "kestro:ui16")
KST_PREFERENCE_TYPE_NAME(int32_t, "kestro:si32")
KST_PREFERENCE_TYPE_NAME(uint32_t, "kestro:ui32")
KST_PREFERENCE_TYPE_NAME(int64_t, "kestro:si64")
KST_PREFERENCE_TYPE_NAME(uint64_t, "kestro:ui64")
KST_PREFERENCE_TYPE_NAME(kstd::const_string, "kestro:text")

template <class T>
void PreferenceData<T>::ParseValue(const kstd::const_string& text)
{
    // Parsed into a local first, so a refused text leaves fValue as it was.
    T value;
    if (!ParseInteger(Trimmed(text), value))
        throw kXmlErrValue;
    fValue = value;
}

template <class T>
void PreferenceData<T>::WriteValue(std::ostream& out) const
{
    // Through a wide type, so that the one-byte types are written as numbers.
    if constexpr (std::is_signed_v<T>)
        out << int64_t(fValue);
    else
        out << uint64_t(fValue);
}

template <>
void PreferenceData<bool>::ParseValue(const kstd::const_string& text)
{
    // White space around the word is dropped, but the word must match exactly: "True" and "1"
    // throw.
    std::string_view s = Trimmed(text);
    if (s == "true")
        fValue = true;
    else if (s == "false")
        fValue = false;
    else
        throw kXmlErrValue;
}

template <>
void PreferenceData<bool>::WriteValue(std::ostream& out) const
{
    out << (fValue ? "true" : "false");
}

template <>
void PreferenceData<kstd::const_string>::ParseValue(const kstd::const_string& text)
{
    // Not trimmed, unlike the other types: white space at either end is part of a text value.
    fValue = kstd::const_string(text.data(), text.size(), kstd::const_string::shared);
}

template <>
void PreferenceData<kstd::const_string>::WriteValue(std::ostream& out) const
{
    // Written by size, so a zero byte inside the text does not cut it short.
    out.write(fValue.data(), std::streamsize(fValue.size()));
}

// The member bodies are in this source file, so other files can link only to the types
// instantiated here. The specializations must stay above these lines. A new scalar type needs a
// line here, a type name above and an entry in the registry.
template class PreferenceData<bool>;
template class PreferenceData<signed char>;
template class PreferenceData<unsigned char>;
template class PreferenceData<int16_t>;
template class PreferenceData<uint16_t>;
template class PreferenceData<int32_t>;
template class PreferenceData<uint32_t>;
template class PreferenceData<int64_t>;
template class PreferenceData<uint64_t>;
template class PreferenceData<kstd::const_string>;

} // namespace __Corvid__
