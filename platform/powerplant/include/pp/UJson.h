// A small JSON reader for the program's own resources (layouts, menus, string lists).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JsonValue {
public:
    enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };

    Kind GetKind() const { return mKind; }
    bool IsObject() const { return mKind == Kind::kObject; }

    bool AsBool(bool fallback = false) const { return mKind == Kind::kBool ? mBool : fallback; }
    double AsNumber(double fallback = 0) const { return mKind == Kind::kNumber ? mNumber : fallback; }
    long AsInt(long fallback = 0) const { return mKind == Kind::kNumber ? long(mNumber) : fallback; }
    const std::string& AsString() const { return mString; }
    const std::vector<JsonValue>& Items() const { return mItems; }
    // The member of an object; a null value when there is none.
    const JsonValue& operator[](const std::string& key) const;
    bool Has(const std::string& key) const { return mMembers.count(key) != 0; }
    const std::map<std::string, JsonValue>& Members() const { return mMembers; }

    static JsonValue Null() { return JsonValue(); }
    static JsonValue Bool(bool value);
    static JsonValue Number(double value);
    static JsonValue String(std::string value);
    static JsonValue Array(std::vector<JsonValue> items);
    static JsonValue Object(std::map<std::string, JsonValue> members);

private:
    Kind mKind = Kind::kNull;
    bool mBool = false;
    double mNumber = 0;
    std::string mString;
    std::vector<JsonValue> mItems;
    std::map<std::string, JsonValue> mMembers;
};

// The value of the whole text; nothing when the text is no JSON, with where it stopped in `error`.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error = nullptr);

// A four-character code written as a text of four characters ("FMVW"); 0 for any other text.
unsigned long FourCharCodeOf(const std::string& text);
