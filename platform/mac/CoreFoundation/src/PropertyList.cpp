/*
 * Turns property list XML into CoreFoundation objects and back. The reader walks one string with a
 * single position and recurses from a value into its dictionaries and arrays; a failure anywhere
 * comes back as null through the callers, which release what they had built so far. The writer
 * recurses over the objects in the same manner and appends to one string, where false takes the
 * place of null. Preferences loads and saves its domains through the two functions at the end, and
 * treats null as a file to move aside and an empty optional as a failed save.
 */
#include "mac/cf/PropertyList.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mac/CFArray.h"
#include "mac/CFData.h"
#include "mac/CFDictionary.h"
#include "mac/CFNumber.h"
#include "mac/CFString.h"

namespace cf {
namespace {

// The caller owns the result, which is null when the bytes are not UTF-8. The length goes along,
// so the text needs no terminating zero.
CFStringRef MakeString(const std::string& utf8)
{
    return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(utf8.data()),
                                   CFIndex(utf8.size()), kCFStringEncodingUTF8, false);
}

// The index of a character is its six-bit value. Base64Value is the inverse, so the two must
// change together.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The bytes of base64 text; white space is skipped, '=' ends the data. False for any other
// character or a dangling group.
bool DecodeBase64(const std::string& text, std::vector<UInt8>& out)
{
    // Holds the bits of the unfinished group, six for each character taken; count says how many
    // characters that is.
    uint32_t bits = 0;
    int count = 0;
    bool ended = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        // Padding is not counted: what is left in count after the loop decides how many last bytes
        // there are. Only white space and further '=' may follow it.
        if (c == '=') {
            ended = true;
            continue;
        }
        const int v = Base64Value(c);
        if (v < 0 || ended)
            return false;
        bits = (bits << 6) | uint32_t(v);
        // Four characters make 24 bits, three bytes: "TWFu" gives 19, 22, 5 and 46, together
        // 0x4D616E, which is "Man".
        if (++count == 4) {
            out.push_back(UInt8(bits >> 16));
            out.push_back(UInt8(bits >> 8));
            out.push_back(UInt8(bits));
            bits = 0;
            count = 0;
        }
    }
    // One leftover character carries six bits, too few for a byte.
    if (count == 1)
        return false;
    // Twelve bits hold one byte and four spare bits: "TQ==" gives 19 * 64 + 16 = 1232, and 1232 >>
    // 4 is 77, 'M'.
    if (count == 2)
        out.push_back(UInt8(bits >> 4));
    // Eighteen bits hold two bytes and two spare bits, hence the shifts by 10 and 2.
    if (count == 3) {
        out.push_back(UInt8(bits >> 10));
        out.push_back(UInt8(bits >> 2));
    }
    return true;
}

std::string EncodeBase64(const UInt8* bytes, size_t size)
{
    std::string out;
    for (size_t i = 0; i < size; i += 3) {
        // Bytes past the end count as zero here, and '=' replaces the characters made only of
        // them: the single byte 0x4D becomes "TQ==".
        const uint32_t group = uint32_t(bytes[i]) << 16 | (i + 1 < size ? uint32_t(bytes[i + 1]) << 8 : 0) |
                               (i + 2 < size ? uint32_t(bytes[i + 2]) : 0);
        out += kBase64[(group >> 18) & 63];
        out += kBase64[(group >> 12) & 63];
        out += i + 1 < size ? kBase64[(group >> 6) & 63] : '=';
        out += i + 2 < size ? kBase64[group & 63] : '=';
    }
    return out;
}

// Appends a code point (at most 0x10FFFF) as UTF-8 through CoreFoundation's conversion; false for
// a surrogate, which has no UTF-8 form.
bool AppendUtf8(std::string& out, uint32_t cp)
{
    UniChar units[2] = {UniChar(cp), 0};
    CFIndex count = 1;
    // A UniChar has 16 bits, so a code point beyond them needs a surrogate pair: for 0x1F600 the
    // remainder 0xF600 splits into 0x3D and 0x200, giving 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
        units[0] = UniChar(0xD800 + ((cp - 0x10000) >> 10));
        units[1] = UniChar(0xDC00 + ((cp - 0x10000) & 0x3FF));
        count = 2;
    }
    CFStringRef text = CFStringCreateWithCharacters(kCFAllocatorDefault, units, count);
    if (!text)
        return false;
    UInt8 bytes[4];
    CFIndex used = 0;
    CFIndex converted = CFStringGetBytes(text, CFRangeMake(0, count), kCFStringEncodingUTF8, 0, false, bytes,
                                         CFIndex(sizeof bytes), &used);
    CFRelease(text);
    // The conversion counts UTF-16 units, not bytes, so a whole pair has to report 2.
    if (converted != count)
        return false;
    out.append(reinterpret_cast<const char*>(bytes), size_t(used));
    return true;
}

// A small reader of the XML that property lists use: elements, text and entities.
class XmlPlistReader {
public:
    // Keeps a reference to the text, which must outlive the reader.
    explicit XmlPlistReader(const std::string& s) : s_(s) {}

    CFTypeRef Read()
    {
        SkipProlog();
        std::string tag;
        if (!OpenTag(tag) || tag != "plist")
            return nullptr;
        CFTypeRef value = Value();
        if (!value)
            return nullptr;
        // The value is already owned here, so a missing end tag has to release it.
        if (!CloseTag("plist")) {
            CFRelease(value);
            return nullptr;
        }
        return value;
    }

private:
    void SkipSpace()
    {
        while (pos_ < s_.size() && std::isspace((unsigned char)s_[pos_]))
            ++pos_;
    }

    void SkipProlog()
    {
        for (;;) {
            SkipSpace();
            // pos_ may equal the size but not pass it, since compare throws beyond the end. An
            // unterminated declaration therefore moves it exactly to the end, where OpenTag then
            // fails.
            if (s_.compare(pos_, 2, "<?") == 0 || s_.compare(pos_, 2, "<!") == 0) {
                size_t end = s_.find('>', pos_);
                pos_ = end == std::string::npos ? s_.size() : end + 1;
            } else {
                return;
            }
        }
    }

    // Reads <name attr...> or <name/>; `empty` tells which.
    bool OpenTag(std::string& name, bool* empty = nullptr)
    {
        SkipSpace();
        // An end tag is left unread, so that CloseTag can still match it.
        if (pos_ >= s_.size() || s_[pos_] != '<' || s_.compare(pos_, 2, "</") == 0)
            return false;
        size_t end = s_.find('>', pos_);
        if (end == std::string::npos)
            return false;
        std::string inner = s_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        bool selfClosing = !inner.empty() && inner.back() == '/';
        if (selfClosing)
            inner.pop_back();
        // Attributes are dropped: <plist version="1.0"> yields "plist". Without white space the
        // search gives npos and substr takes the whole name.
        size_t space = inner.find_first_of(" \t\r\n");
        name = inner.substr(0, space);
        if (empty)
            *empty = selfClosing;
        return !name.empty();
    }

    // Moves past the tag only on a match, so Dictionary and Array can use it to ask whether they
    // have reached their end before reading another entry.
    bool CloseTag(const std::string& name)
    {
        SkipSpace();
        std::string expected = "</" + name + ">";
        if (s_.compare(pos_, expected.size(), expected) != 0)
            return false;
        pos_ += expected.size();
        return true;
    }

    // Text up to the next '<', with entities resolved.
    bool Text(std::string& out)
    {
        // Starts right behind the open tag without skipping space, because leading blanks belong
        // to a string's value.
        size_t end = s_.find('<', pos_);
        if (end == std::string::npos)
            return false;
        for (size_t i = pos_; i < end; ++i) {
            if (s_[i] != '&') {
                out += s_[i];
                continue;
            }
            // The semicolon must come before the next '<'; otherwise the '&' starts no entity and
            // the text is refused.
            size_t semi = s_.find(';', i);
            if (semi == std::string::npos || semi > end)
                return false;
            std::string entity = s_.substr(i + 1, semi - i - 1);
            if (entity == "lt")
                out += '<';
            else if (entity == "gt")
                out += '>';
            else if (entity == "amp")
                out += '&';
            else if (entity == "quot")
                out += '"';
            else if (entity == "apos")
                out += '\'';
            else if (entity.size() > 1 && entity[0] == '#') {
                // "&#x41;" and "&#65;" both give 'A'. Zero is refused, which also covers a
                // reference without digits, for which strtoul returns 0.
                bool hex = entity[1] == 'x';
                uint32_t cp = uint32_t(std::strtoul(entity.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10));
                if (cp == 0 || cp > 0x10FFFF || !AppendUtf8(out, cp))
                    return false;
            } else {
                return false;
            }
            // The loop's own increment then steps over the semicolon.
            i = semi;
        }
        pos_ = end;
        return true;
    }

    // The text content of an element whose open tag was read.
    bool Content(const std::string& tag, bool empty, std::string& out)
    {
        // A self-closed element has no end tag to read and leaves the text empty: <string/> is an
        // empty string, while <integer/> fails later for want of digits.
        if (empty)
            return true;
        return Text(out) && CloseTag(tag);
    }

    // Bounds the recursion, so deeply nested input cannot exhaust the stack. The outermost value
    // is level 1 and level 65 fails. That exit leaves depth_ raised, which does not matter because
    // the null ends the whole read.
    CFTypeRef Value()
    {
        if (++depth_ > 64)
            return nullptr;
        CFTypeRef v = ValueAtDepth();
        --depth_;
        return v;
    }

    CFTypeRef ValueAtDepth()
    {
        std::string tag;
        bool empty = false;
        if (!OpenTag(tag, &empty))
            return nullptr;
        if (tag == "true" || tag == "false") {
            if (!empty)
                return nullptr;
            // Retained so that the shared constants can be released by the caller like a newly
            // created value.
            return CFRetain(tag == "true" ? kCFBooleanTrue : kCFBooleanFalse);
        }
        // Containers read their own children and so must be told apart before Content, which
        // expects plain text up to the end tag.
        if (tag == "dict")
            return empty ? Dictionary(true) : Dictionary(false);
        if (tag == "array")
            return Array(empty);
        std::string text;
        if (!Content(tag, empty, text))
            return nullptr;
        if (tag == "string")
            return MakeString(text);
        if (tag == "integer") {
            char* end = nullptr;
            long long v = std::strtoll(text.c_str(), &end, 10);
            // Empty text needs its own test: strtoll then stops at the terminating zero, just as
            // after a complete number.
            if (text.empty() || *end)
                return nullptr;
            SInt64 value = v;
            return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value);
        }
        if (tag == "data") {
            std::vector<UInt8> bytes;
            if (!DecodeBase64(text, bytes))
                return nullptr;
            return CFDataCreate(kCFAllocatorDefault, bytes.data(), CFIndex(bytes.size()));
        }
        if (tag == "real") {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            if (text.empty() || *end)
                return nullptr;
            return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &v);
        }
        return nullptr;
    }

    CFTypeRef Dictionary(bool empty)
    {
        CFMutableDictionaryRef dict = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                &kCFTypeDictionaryValueCallBacks);
        if (empty)
            return dict;
        for (;;) {
            if (CloseTag("dict"))
                return dict;
            std::string tag, key;
            bool emptyKey = false;
            CFTypeRef value = nullptr;
            CFStringRef k = nullptr;  // null for a key that is no UTF-8 text
            // The key string is made last in the chain, so if a step fails there is no key to
            // release, only the dictionary.
            if (OpenTag(tag, &emptyKey) && tag == "key" && Content(tag, emptyKey, key) && (k = MakeString(key))) {
                if (!(value = Value())) {
                    CFRelease(k);
                    CFRelease(dict);
                    return nullptr;
                }
                // The dictionary retains both, so the local references are given up. A repeated
                // key replaces the earlier value.
                CFDictionarySetValue(dict, k, value);
                CFRelease(k);
                CFRelease(value);
                continue;
            }
            CFRelease(dict);
            return nullptr;
        }
    }

    CFTypeRef Array(bool empty)
    {
        CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
        if (empty)
            return array;
        for (;;) {
            if (CloseTag("array"))
                return array;
            CFTypeRef value = Value();
            if (!value) {
                CFRelease(array);
                return nullptr;
            }
            CFArrayAppendValue(array, value);
            CFRelease(value);
        }
    }

    const std::string& s_;
    size_t pos_ = 0;
    int depth_ = 0;
};

// Writes a property list as indented XML.
class XmlPlistWriter {
public:
    bool Write(CFTypeRef value, int depth)
    {
        // The limit also stops a container that holds itself, which would otherwise recurse
        // without end.
        if (depth > 64 || value == nullptr)
            return false;
        const CFTypeID type = CFGetTypeID(value);
        if (type == CFBooleanGetTypeID())
            return Line(depth, CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? "<true/>" : "<false/>");
        if (type == CFStringGetTypeID())
            return Element(depth, "string", static_cast<CFStringRef>(value));
        if (type == CFNumberGetTypeID())
            return Number(depth, static_cast<CFNumberRef>(value));
        if (type == CFDataGetTypeID()) {
            const auto data = static_cast<CFDataRef>(value);
            return Line(depth, "<data>" + EncodeBase64(CFDataGetBytePtr(data), size_t(CFDataGetLength(data))) +
                                   "</data>");
        }
        if (type == CFArrayGetTypeID())
            return Array(depth, static_cast<CFArrayRef>(value));
        if (type == CFDictionaryGetTypeID())
            return Dictionary(depth, static_cast<CFDictionaryRef>(value));
        // A type without a branch above fails the whole write instead of being left out.
        return false;
    }

    std::string& Text() { return out_; }

private:
    // Returns true so that callers can end with it.
    bool Line(int depth, const std::string& text)
    {
        out_.append(size_t(depth), '\t');
        out_ += text;
        out_ += '\n';
        return true;
    }

    static bool Utf8(CFStringRef s, std::string& out)
    {
        const CFIndex length = CFStringGetLength(s);
        CFIndex needed = 0;
        // The first call only measures. Fewer converted units than the length means text with no
        // UTF-8 form, such as a lone surrogate.
        if (CFStringGetBytes(s, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, nullptr, 0, &needed) !=
            length)
            return false;
        std::string bytes(size_t(needed), '\0');
        CFStringGetBytes(s, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false,
                         reinterpret_cast<UInt8*>(bytes.data()), needed, &needed);
        for (char c : bytes) {
            // Quotes can stay as they are, because the result is placed between tags and not in an
            // attribute.
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c; break;
            }
        }
        return true;
    }

    bool Element(int depth, const char* tag, CFStringRef s)
    {
        std::string text;
        if (!Utf8(s, text))
            return false;
        return Line(depth, std::string("<") + tag + ">" + text + "</" + tag + ">");
    }

    bool Number(int depth, CFNumberRef n)
    {
        char buffer[64];
        if (CFNumberIsFloatType(n)) {
            double v = 0;
            CFNumberGetValue(n, kCFNumberFloat64Type, &v);
            // Seventeen significant digits bring back the same double when read: 0.1 is written as
            // 0.10000000000000001.
            std::snprintf(buffer, sizeof buffer, "<real>%.17g</real>", v);
        } else {
            SInt64 v = 0;
            CFNumberGetValue(n, kCFNumberSInt64Type, &v);
            std::snprintf(buffer, sizeof buffer, "<integer>%" PRId64 "</integer>", int64_t(v));
        }
        return Line(depth, buffer);
    }

    bool Array(int depth, CFArrayRef array)
    {
        Line(depth, "<array>");
        for (CFIndex i = 0; i < CFArrayGetCount(array); ++i)
            if (!Write(CFArrayGetValueAtIndex(array, i), depth + 1))
                return false;
        return Line(depth, "</array>");
    }

    // Keys in the order of their UTF-8 text, so that the same dictionary always reads the same.
    bool Dictionary(int depth, CFDictionaryRef dict)
    {
        const CFIndex count = CFDictionaryGetCount(dict);
        // Both arrays are filled in the same order and hold borrowed pointers, valid while the
        // dictionary is unchanged.
        std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
        CFDictionaryGetKeysAndValues(dict, keys.data(), values.data());
        std::vector<std::pair<std::string, const void*>> entries;
        for (CFIndex i = 0; i < count; ++i) {
            std::string key;
            if (keys[size_t(i)] == nullptr || CFGetTypeID(keys[size_t(i)]) != CFStringGetTypeID() ||
                !Utf8(static_cast<CFStringRef>(keys[size_t(i)]), key))
                return false;
            entries.emplace_back(std::move(key), values[size_t(i)]);
        }
        // The keys are already escaped here, so '<' sorts as "&lt;"; the order is still the same
        // on each write.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        Line(depth, "<dict>");
        for (const auto& [key, value] : entries) {
            Line(depth + 1, "<key>" + key + "</key>");
            if (!Write(value, depth + 1))
                return false;
        }
        return Line(depth, "</dict>");
    }

    std::string out_;
};

}  // namespace

// The caller owns the result and must release it.
CFTypeRef ReadXmlPropertyList(const std::string& xml) { return XmlPlistReader(xml).Read(); }

std::optional<std::string> WriteXmlPropertyList(CFTypeRef plist)
{
    XmlPlistWriter writer;
    writer.Text() =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n";
    // On failure the writer may hold half a document, which is dropped with it.
    if (!writer.Write(plist, 0))
        return std::nullopt;
    writer.Text() += "</plist>\n";
    // Text() returns a reference, so without the move the whole document would be copied.
    return std::move(writer.Text());
}

}  // namespace cf
