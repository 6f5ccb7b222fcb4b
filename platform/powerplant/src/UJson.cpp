/*
 * Parses JSON text into a tree of JsonValue objects and offers lookups that tolerate missing
 * members. ParseJson runs a Reader, whose methods call each other by recursive descent and share
 * one position, mAt, that moves forward as text is consumed. Each method returns an empty optional
 * or false on failure, and the callers pass that up at once. The first failure leaves its message
 * in error.
 */
#include "pp/UJson.h"

#include <cstdlib>

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : mText(text) {}

    std::optional<JsonValue> Document()
    {
        auto value = Value(0);
        SkipSpace();
        // A complete value followed by anything but white space is rejected, so "1 2" fails.
        if (value && mAt != mText.size())
            return Fail("text after the value");
        return value;
    }

    std::string error;
    size_t mAt = 0;

private:
    // Bounds the recursion, and with it the stack used by deeply nested input. The outermost value
    // has depth 0, and a value at depth 65 fails.
    static constexpr int kMaxDepth = 64;

    std::optional<JsonValue> Fail(const char* what)
    {
        // Keeps the first message, which is the one closest to the cause.
        if (error.empty())
            error = std::string(what) + " at offset " + std::to_string(mAt);
        return std::nullopt;
    }

    void SkipSpace()
    {
        while (mAt < mText.size() && (mText[mAt] == ' ' || mText[mAt] == '\t' || mText[mAt] == '\n' || mText[mAt] == '\r'))
            ++mAt;
    }

    // Skips white space even when the character does not match, so only tokens that may follow
    // white space should be read with it.
    bool Take(char c)
    {
        SkipSpace();
        if (mAt < mText.size() && mText[mAt] == c) {
            ++mAt;
            return true;
        }
        return false;
    }

    // Leaves mAt alone on a mismatch, which lets Value try one word after another. What follows
    // the word is not looked at: in "truex" the x is left for the caller to reject.
    bool TakeWord(std::string_view word)
    {
        if (mText.substr(mAt, word.size()) != word)
            return false;
        mAt += word.size();
        return true;
    }

    std::optional<JsonValue> Value(int depth)
    {
        if (depth > kMaxDepth)
            return Fail("nesting too deep");
        SkipSpace();
        if (mAt >= mText.size())
            return Fail("missing value");
        const char c = mText[mAt];
        if (c == '{')
            return ObjectValue(depth);
        if (c == '[')
            return ArrayValue(depth);
        if (c == '"') {
            std::string text;
            if (!StringText(&text))
                return std::nullopt;
            return JsonValue::String(std::move(text));
        }
        if (TakeWord("true"))
            return JsonValue::Bool(true);
        if (TakeWord("false"))
            return JsonValue::Bool(false);
        if (TakeWord("null"))
            return JsonValue::Null();
        return NumberValue();
    }

    std::optional<JsonValue> NumberValue()
    {
        // strtod needs a terminated string, which a string_view does not promise, so a piece of at
        // most 64 characters is copied.
        const std::string rest(mText.substr(mAt, 64));
        char* end = nullptr;
        const double number = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str())
            return Fail("not a value");
        mAt += size_t(end - rest.c_str());
        return JsonValue::Number(number);
    }

    // Code 0x41 stays one byte, 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
    static void AppendUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    // Expects mAt on the opening quote and leaves it behind the closing one. On failure, out may
    // already hold part of the text.
    bool StringText(std::string* out)
    {
        ++mAt;  // the opening quote
        while (mAt < mText.size()) {
            const char c = mText[mAt++];
            if (c == '"')
                return true;
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (mAt >= mText.size())
                break;
            const char e = mText[mAt++];
            switch (e) {
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            case 't': *out += '\t'; break;
            case 'u': {
                const std::string hex(mText.substr(mAt, 4));
                char* end = nullptr;
                const unsigned long code = std::strtoul(hex.c_str(), &end, 16);
                // Near the end of the input substr returns fewer than four characters, and strtoul
                // stops early at a character that is no hex digit, as in 12G4; both are refused.
                if (hex.size() != 4 || end != hex.c_str() + 4) {
                    Fail("bad escape");
                    return false;
                }
                mAt += 4;
                AppendUtf8(*out, unsigned(code));
                break;
            }
            default: *out += e; break;
            }
        }
        Fail("unterminated text");
        return false;
    }

    std::optional<JsonValue> ArrayValue(int depth)
    {
        ++mAt;
        std::vector<JsonValue> items;
        // The empty array is handled ahead of the loop, which demands a value on each pass. That
        // is also why "[1,]" fails: after the comma, Value meets the bracket.
        if (Take(']'))
            return JsonValue::Array(std::move(items));
        do {
            auto item = Value(depth + 1);
            if (!item)
                return std::nullopt;
            items.push_back(std::move(*item));
        } while (Take(','));
        if (!Take(']'))
            return Fail("expected ']'");
        return JsonValue::Array(std::move(items));
    }

    std::optional<JsonValue> ObjectValue(int depth)
    {
        ++mAt;
        std::map<std::string, JsonValue> members;
        if (Take('}'))
            return JsonValue::Object(std::move(members));
        do {
            SkipSpace();
            std::string key;
            if (mAt >= mText.size() || mText[mAt] != '"')
                return Fail("expected a key");
            if (!StringText(&key))
                return std::nullopt;
            if (!Take(':'))
                return Fail("expected ':'");
            auto value = Value(depth + 1);
            if (!value)
                return std::nullopt;
            // When a key is repeated, the last value wins.
            members[key] = std::move(*value);
        } while (Take(','));
        if (!Take('}'))
            return Fail("expected '}'");
        return JsonValue::Object(std::move(members));
    }

    std::string_view mText;
};

}  // namespace

// A missing key, or a value that is not an object, gives a shared null value, so lookups can be
// chained without checks. Otherwise the reference is valid only as long as this object keeps the
// member.
const JsonValue& JsonValue::operator[](const std::string& key) const
{
    static const JsonValue kNull;
    auto it = mMembers.find(key);
    return it != mMembers.end() ? it->second : kNull;
}

JsonValue JsonValue::Bool(bool value)
{
    JsonValue v;
    v.mKind = Kind::kBool;
    v.mBool = value;
    return v;
}

JsonValue JsonValue::Number(double value)
{
    JsonValue v;
    v.mKind = Kind::kNumber;
    v.mNumber = value;
    return v;
}

JsonValue JsonValue::String(std::string value)
{
    JsonValue v;
    v.mKind = Kind::kString;
    v.mString = std::move(value);
    return v;
}

JsonValue JsonValue::Array(std::vector<JsonValue> items)
{
    JsonValue v;
    v.mKind = Kind::kArray;
    v.mItems = std::move(items);
    return v;
}

JsonValue JsonValue::Object(std::map<std::string, JsonValue> members)
{
    JsonValue v;
    v.mKind = Kind::kObject;
    v.mMembers = std::move(members);
    return v;
}

// Writes error only on failure; callers that do not need the message may pass null.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error)
{
    Reader reader(text);
    auto value = reader.Document();
    if (!value && error != nullptr)
        *error = reader.error;
    return value;
}

// Packs the first character into the highest of four bytes: "quit" gives 0x71756974. Any other
// length gives 0.
unsigned long FourCharCodeOf(const std::string& text)
{
    if (text.size() != 4)
        return 0;
    unsigned long code = 0;
    // Reading the bytes as unsigned keeps those from 0x80 up from being sign-extended over the
    // characters already packed.
    for (unsigned char c : text)
        code = (code << 8) | c;
    return code;
}
