// printf-style formatting into CFStrings, with %@ for CF objects.
#include "Encoding.h"
#include "StringObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Text of a C string argument: UTF-8, or Mac Roman when it is not valid UTF-8.
std::u16string decodeCText(const char* text, size_t length) {
    std::u16string units;
    // The choice covers the whole text: one invalid sequence makes all of it Mac Roman. The bytes
    // 63 61 66 8E are not UTF-8 and come out as "café".
    if (!cf::fromUTF8(text, length, units)) {
        cf::encoding::decode(reinterpret_cast<const UInt8*>(text), length, kCFStringEncodingMacRoman, false, units);
    }
    return units;
}

struct Spec {
    std::string flags;
    // -1 means not given, here and for the precision, because 0 is a meaningful value: "%.0f"
    // differs from "%f".
    int width = -1;
    int precision = -1;
    std::string length;  // "", "hh", "h", "l", "ll", "q", "L", "z", "t", "j"
    char16_t conversion = 0;
    bool leftJustify() const { return flags.find('-') != std::string::npos; }
};

// The conversion rebuilt for snprintf with the given length modifier and conversion character.
std::string cSpec(const Spec& spec, const char* length, char conversion) {
    // Flags "-", width 8, precision 3, length "l" and conversion 'd' give "%-8.3ld". A '*' in the
    // source format has already been replaced by its number, so snprintf needs just the one value.
    std::string s = "%" + spec.flags;
    if (spec.width >= 0) {
        s += std::to_string(spec.width);
    }
    if (spec.precision >= 0) {
        s += "." + std::to_string(spec.precision);
    }
    s += length;
    s += conversion;
    return s;
}

// T must be exactly the type that the rebuilt format names, since snprintf cannot check it.
template <class T>
void appendPrintf(std::u16string& out, const std::string& format, T value) {
    char small[128];
    const int n = std::snprintf(small, sizeof small, format.c_str(), value);
    if (n < 0) {
        return;
    }
    // The count leaves out the terminator, so 127 characters still fit in the small buffer. From
    // 128 on, the value is printed again into one of the exact size.
    if (size_t(n) < sizeof small) {
        out += decodeCText(small, size_t(n));
        return;
    }
    std::string large(size_t(n) + 1, '\0');
    std::snprintf(large.data(), large.size(), format.c_str(), value);
    out += decodeCText(large.data(), size_t(n));
}

// Precision cuts and width pads, both in UTF-16 units: "%6.3@" with "Hello" keeps "Hel" and puts
// three spaces before it. snprintf would count bytes, which is wrong for text beyond ASCII.
void appendPadded(std::u16string& out, std::u16string text, const Spec& spec) {
    if (spec.precision >= 0 && text.size() > size_t(spec.precision)) {
        text.resize(size_t(spec.precision));
    }
    const size_t pad = spec.width > 0 && size_t(spec.width) > text.size() ? size_t(spec.width) - text.size() : 0;
    if (!spec.leftJustify()) {
        out.append(pad, u' ');
    }
    out += text;
    if (spec.leftJustify()) {
        out.append(pad, u' ');
    }
}

// The length modifier of an int-sized argument: only h and hh narrow it.
const char* shortLength(const Spec& spec) {
    return spec.length == "h" || spec.length == "hh" ? spec.length.c_str() : "";
}

// The list is passed by pointer so that each va_arg moves the position seen by the next
// conversion. Every branch must read the type the caller passed, or all later arguments are
// misread.
void appendSigned(std::u16string& out, const Spec& spec, va_list* args) {
    const char c = char(spec.conversion);
    if (spec.length == "l") {
        appendPrintf(out, cSpec(spec, "l", c), va_arg(*args, long));
    } else if (spec.length == "ll" || spec.length == "q") {
        appendPrintf(out, cSpec(spec, "ll", c), va_arg(*args, long long));
    } else if (spec.length == "z" || spec.length == "t") {
        appendPrintf(out, cSpec(spec, "t", c), va_arg(*args, ptrdiff_t));
    } else if (spec.length == "j") {
        appendPrintf(out, cSpec(spec, "j", c), va_arg(*args, intmax_t));
    } else {
        // A char or short arrives promoted to int, so it is read as int, and the h or hh left in
        // the format narrows it when printed.
        appendPrintf(out, cSpec(spec, shortLength(spec), c), va_arg(*args, int));
    }
}

void appendUnsigned(std::u16string& out, const Spec& spec, va_list* args) {
    const char c = char(spec.conversion);
    if (spec.length == "l") {
        appendPrintf(out, cSpec(spec, "l", c), va_arg(*args, unsigned long));
    } else if (spec.length == "ll" || spec.length == "q") {
        appendPrintf(out, cSpec(spec, "ll", c), va_arg(*args, unsigned long long));
    } else if (spec.length == "z" || spec.length == "t") {
        appendPrintf(out, cSpec(spec, "z", c), va_arg(*args, size_t));
    } else if (spec.length == "j") {
        appendPrintf(out, cSpec(spec, "j", c), va_arg(*args, uintmax_t));
    } else {
        appendPrintf(out, cSpec(spec, shortLength(spec), c), va_arg(*args, unsigned int));
    }
}

std::u16string objectText(CFTypeRef ref) {
    if (!ref) {
        return u"(null)";
    }
    const cf::Object* o = cf::object(ref, "CFStringCreateWithFormat");
    if (!o) {
        return u"(null)";
    }
    // Strings give their units directly, without quotes and without a trip through UTF-8 that
    // could alter unpaired surrogates.
    if (o->typeID() == cf::String::staticTypeID()) {
        return static_cast<const cf::String*>(o)->units();
    }
    const std::string text = o->description();
    return decodeCText(text.data(), text.size());
}

// Appends one conversion; answers false for a conversion this formatter does not know.
bool appendConversion(std::u16string& out, const Spec& spec, va_list* args) {
    switch (spec.conversion) {
    case u'd':
    case u'i':
        appendSigned(out, spec, args);
        return true;
    case u'o':
    case u'u':
    case u'x':
    case u'X':
        appendUnsigned(out, spec, args);
        return true;
    case u'c':
        // Keeps one byte, which is then decoded like C text: 0x8E alone is not UTF-8 and becomes
        // the Mac Roman "é".
        appendPrintf(out, cSpec(spec, "", 'c'), va_arg(*args, int) & 0xFF);
        return true;
    case u'C':
        appendPadded(out, std::u16string(1, char16_t(va_arg(*args, int))), spec);
        return true;
    case u's': {
        const char* text = va_arg(*args, const char*);
        // The text must end in a zero byte even when a precision is given, because strlen runs
        // before the precision cuts.
        appendPadded(out, text ? decodeCText(text, std::strlen(text)) : u"(null)", spec);
        return true;
    }
    case u'S': {
        const UniChar* text = va_arg(*args, const UniChar*);
        std::u16string units = u"(null)";
        if (text) {
            size_t n = 0;
            while (text[n]) {
                ++n;
            }
            units.assign(reinterpret_cast<const char16_t*>(text), n);
        }
        appendPadded(out, units, spec);
        return true;
    }
    case u'@':
        appendPadded(out, objectText(va_arg(*args, CFTypeRef)), spec);
        return true;
    case u'p':
        appendPrintf(out, cSpec(spec, "", 'p'), va_arg(*args, void*));
        return true;
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        if (spec.length == "L") {
            appendPrintf(out, cSpec(spec, "L", char(spec.conversion)), va_arg(*args, long double));
        } else {
            // A float is promoted to double in a variable argument list, so only L changes the
            // type read. Other length modifiers are dropped.
            appendPrintf(out, cSpec(spec, "", char(spec.conversion)), va_arg(*args, double));
        }
        return true;
    default:
        return false;
    }
}

int readNumber(const std::u16string& f, size_t& i) {
    long n = 0;
    while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
        // Stops adding digits once n has six, so long numbers cannot overflow: "123456789" gives
        // 123456. The remaining digits are still skipped, so that they are not taken for the
        // conversion.
        if (n < 100000) {
            n = n * 10 + (f[i] - u'0');
        }
        ++i;
    }
    return int(n);
}

// Copies plain text and parses each conversion in the order flags, width, precision, length,
// conversion character. Arguments are taken from the list in that same order, a '*' before the
// value it applies to.
void formatInto(std::u16string& out, const std::u16string& f, va_list* args) {
    size_t i = 0;
    while (i < f.size()) {
        if (f[i] != u'%') {
            out += f[i++];
            continue;
        }
        // Remembers where the conversion starts, so that it can be copied out unchanged if it
        // proves unfinished or unknown.
        const size_t begin = i++;
        if (i < f.size() && f[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        Spec spec;
        // Flags come first, so a leading zero is never part of the width: "%08d" gives flag "0"
        // and width 8.
        while (i < f.size() && std::u16string(u"-+ #0'").find(f[i]) != std::u16string::npos) {
            spec.flags += char(f[i++]);
        }
        if (i < f.size() && f[i] == u'*') {
            spec.width = va_arg(*args, int);
            // As in C, a negative width from an argument means left-justified: -5 becomes flag '-'
            // and width 5.
            if (spec.width < 0) {
                spec.flags += '-';
                spec.width = -spec.width;
            }
            ++i;
        } else if (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
            spec.width = readNumber(f, i);
        }
        if (i < f.size() && f[i] == u'.') {
            ++i;
            if (i < f.size() && f[i] == u'*') {
                // A negative precision is left as it is, since later code tests for >= 0 and so
                // treats it as not given.
                spec.precision = va_arg(*args, int);
                ++i;
            } else {
                // A point without digits reads as precision 0, as in C.
                spec.precision = readNumber(f, i);
            }
        }
        while (i < f.size() && std::u16string(u"hlqLztj").find(f[i]) != std::u16string::npos) {
            spec.length += char(f[i++]);
        }
        if (i >= f.size()) {
            // The format ended inside a conversion, so "50%" keeps its percent sign.
            out.append(f, begin, std::u16string::npos);
            break;
        }
        spec.conversion = f[i++];
        if (spec.conversion == u'n') {
            // Writing through an argument pointer is never done here.
            va_arg(*args, void*);
            cf::reportMisuse("CFStringCreateWithFormat", "%n is not supported");
            continue;
        }
        if (!appendConversion(out, spec, args)) {
            out.append(f, begin, i - begin);  // unknown conversions stay as written
        }
    }
}

std::u16string format(CFStringRef formatString, va_list arguments, const char* function, bool& ok) {
    std::u16string out;
    cf::String* f = cf::String::from(formatString, function);
    ok = f != nullptr;
    if (ok) {
        va_list args;
        // Works on a copy, so the caller's list does not advance. The copy also has a true va_list
        // type, whereas a va_list parameter may have decayed to a pointer whose address would not
        // be a va_list*.
        va_copy(args, arguments);
        formatInto(out, f->units(), &args);
        va_end(args);
    }
    return out;
}

}  // namespace

CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef, CFDictionaryRef, CFStringRef format,
                                                 va_list arguments) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    bool ok;
    // The :: is needed because the parameter named format hides the function.
    std::u16string text = ::format(format, arguments, "CFStringCreateWithFormat", ok);
    return ok ? cf::String::create(std::move(text)) : nullptr;
}

CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFDictionaryRef formatOptions, CFStringRef format, ...) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    va_list args;
    va_start(args, format);
    CFStringRef s = CFStringCreateWithFormatAndArguments(alloc, formatOptions, format, args);
    // The arguments have been fully used by now, so the list can be closed before returning.
    va_end(args);
    return s;
}

void CFStringAppendFormatAndArguments(CFMutableStringRef theString, CFDictionaryRef, CFStringRef format,
                                      va_list arguments) {
    cf::String* s = cf::String::fromMutable(theString, "CFStringAppendFormat");
    if (!s) {
        return;
    }
    bool ok;
    std::u16string text = ::format(format, arguments, "CFStringAppendFormat", ok);
    // The text is complete before anything is appended, so the string may also appear among its
    // own arguments or as the format. If the format is not a string, text is empty and nothing
    // changes.
    s->mutableUnits() += text;
}

void CFStringAppendFormat(CFMutableStringRef theString, CFDictionaryRef formatOptions, CFStringRef format, ...) {
    va_list args;
    va_start(args, format);
    CFStringAppendFormatAndArguments(theString, formatOptions, format, args);
    va_end(args);
}
