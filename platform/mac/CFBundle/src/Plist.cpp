#include "Plist.h"

#include <cctype>
#include <cstdlib>

#include "Bundle.h"
#include "mac/CFArray.h"
#include "mac/CFDictionary.h"
#include "mac/CFNumber.h"
#include "mac/CFString.h"

namespace cfbundle {
namespace {

// Appends a code point (at most 0x10FFFF) as UTF-8 through CoreFoundation's conversion; false for
// a surrogate, which has no UTF-8 form.
bool AppendUtf8(std::string& out, uint32_t cp)
{
    UniChar units[2] = {UniChar(cp), 0};
    CFIndex count = 1;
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
    if (converted != count)
        return false;
    out.append(reinterpret_cast<const char*>(bytes), size_t(used));
    return true;
}

// A small reader of the XML that property lists use: elements, text and entities.
class XmlPlistReader {
public:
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
        size_t space = inner.find_first_of(" \t\r\n");
        name = inner.substr(0, space);
        if (empty)
            *empty = selfClosing;
        return !name.empty();
    }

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
        size_t end = s_.find('<', pos_);
        if (end == std::string::npos)
            return false;
        for (size_t i = pos_; i < end; ++i) {
            if (s_[i] != '&') {
                out += s_[i];
                continue;
            }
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
                bool hex = entity[1] == 'x';
                uint32_t cp = uint32_t(std::strtoul(entity.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10));
                if (cp == 0 || cp > 0x10FFFF || !AppendUtf8(out, cp))
                    return false;
            } else {
                return false;
            }
            i = semi;
        }
        pos_ = end;
        return true;
    }

    // The text content of an element whose open tag was read.
    bool Content(const std::string& tag, bool empty, std::string& out)
    {
        if (empty)
            return true;
        return Text(out) && CloseTag(tag);
    }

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
            return CFRetain(tag == "true" ? kCFBooleanTrue : kCFBooleanFalse);
        }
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
            if (text.empty() || *end)
                return nullptr;
            SInt64 value = v;
            return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value);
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
            if (OpenTag(tag, &emptyKey) && tag == "key" && Content(tag, emptyKey, key) && (k = MakeString(key))) {
                if (!(value = Value())) {
                    CFRelease(k);
                    CFRelease(dict);
                    return nullptr;
                }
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

// The text of a strings file as 16-bit units.
std::u16string Units(const std::string& bytes)
{
    std::u16string out;
    if (bytes.size() >= 2 && (uint8_t(bytes[0]) == 0xFF || uint8_t(bytes[0]) == 0xFE) &&
        (uint8_t(bytes[1]) ^ uint8_t(bytes[0])) == 0x01) {
        bool little = uint8_t(bytes[0]) == 0xFF;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            uint8_t a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
            out += char16_t(little ? (b << 8 | a) : (a << 8 | b));
        }
        return out;
    }
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    CFStringRef s = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()) + start,
                                            CFIndex(bytes.size() - start), kCFStringEncodingUTF8, false);
    if (!s)
        return out;
    out.resize(size_t(CFStringGetLength(s)));
    CFStringGetCharacters(s, CFRangeMake(0, CFIndex(out.size())), reinterpret_cast<UniChar*>(out.data()));
    CFRelease(s);
    return out;
}

class StringsReader {
public:
    explicit StringsReader(std::u16string s) : s_(std::move(s)) {}

    bool Read(std::map<std::u16string, std::u16string>& out)
    {
        for (;;) {
            if (!SkipSpaceAndComments())
                return false;
            if (pos_ >= s_.size())
                return true;
            std::u16string key, value;
            if (!Quoted(key))
                return false;
            SkipSpaceAndComments();
            if (At(';')) {  // "key"; stands for "key" = "key";
                out[key] = key;
                continue;
            }
            if (!At('=') || !SkipSpaceAndComments() || !Quoted(value) || !SkipSpaceAndComments() || !At(';'))
                return false;
            out[key] = value;
        }
    }

private:
    bool At(char16_t c)
    {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool SkipSpaceAndComments()
    {
        for (;;) {
            while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
                ++pos_;
            if (s_.compare(pos_, 2, u"/*") == 0) {
                size_t end = s_.find(u"*/", pos_ + 2);
                if (end == std::u16string::npos)
                    return false;
                pos_ = end + 2;
            } else if (s_.compare(pos_, 2, u"//") == 0) {
                size_t end = s_.find(u'\n', pos_);
                pos_ = end == std::u16string::npos ? s_.size() : end + 1;
            } else {
                return true;
            }
        }
    }

    bool Quoted(std::u16string& out)
    {
        if (!At('"'))
            return false;
        while (pos_ < s_.size()) {
            char16_t c = s_[pos_++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size())
                return false;
            char16_t e = s_[pos_++];
            switch (e) {
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            case 'U':
            case 'u': {
                if (pos_ + 4 > s_.size())
                    return false;
                std::string hex(s_.begin() + pos_, s_.begin() + pos_ + 4);
                char* end = nullptr;
                unsigned long v = std::strtoul(hex.c_str(), &end, 16);
                if (*end)
                    return false;
                out += char16_t(v);
                pos_ += 4;
                break;
            }
            default: out += e; break;
            }
        }
        return false;
    }

    std::u16string s_;
    size_t pos_ = 0;
};

}  // namespace

CFTypeRef ReadXmlPlist(const std::string& xml) { return XmlPlistReader(xml).Read(); }

bool ReadStringsFile(const std::string& bytes, std::map<std::u16string, std::u16string>& out)
{
    return StringsReader(Units(bytes)).Read(out);
}

}  // namespace cfbundle
