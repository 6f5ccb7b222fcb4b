/*
 * Decodes strings files into key/value pairs and hands XML property lists on to the shared CF
 * reader. ReadStringsFile works in two stages: the raw bytes first become UTF-16 units, and a
 * single-pass parser then walks those units with one forward cursor. A pair reaches the caller's
 * map as soon as its semicolon is read, so a failure further on leaves the earlier pairs in place.
 */
#include "Plist.h"

#include <cstdlib>

#include "mac/CFString.h"
#include "mac/cf/PropertyList.h"

namespace cfbundle {
namespace {

// The text of a strings file as 16-bit units.
std::u16string Units(const std::string& bytes)
{
    std::u16string out;
    // The marks are FF FE (little-endian) and FE FF (big-endian). Their bytes differ just in the
    // lowest bit, so an XOR of 1 accepts both orders and rejects FF FF.
    if (bytes.size() >= 2 && (uint8_t(bytes[0]) == 0xFF || uint8_t(bytes[0]) == 0xFE) &&
        (uint8_t(bytes[1]) ^ uint8_t(bytes[0])) == 0x01) {
        bool little = uint8_t(bytes[0]) == 0xFF;
        // An odd byte left at the end is dropped, since i + 1 must still lie inside the text.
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
    // The length counts UTF-16 units, so a character stored as a surrogate pair takes two places
    // here.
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
            // The short-circuit chain fixes the order: each step moves pos_ on for the next, and
            // the pair is stored once the semicolon has been consumed.
            if (!At('=') || !SkipSpaceAndComments() || !Quoted(value) || !SkipSpaceAndComments() || !At(';'))
                return false;
            out[key] = value;
        }
    }

private:
    // Consumes the unit on a match and leaves pos_ alone otherwise, which lets Read try ';' first
    // and then '='.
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
                // pos_ stands just after the u, and four more units must remain. strtoul has to
                // reach the end of those four, so a digit run cut short by the closing quote is
                // malformed.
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

CFTypeRef ReadXmlPlist(const std::string& xml) { return cf::ReadXmlPropertyList(xml); }

bool ReadStringsFile(const std::string& bytes, std::map<std::u16string, std::u16string>& out)
{
    return StringsReader(Units(bytes)).Read(out);
}

}  // namespace cfbundle
