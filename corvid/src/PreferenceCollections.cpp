// Dictionaries, lists and the registry that turns element names into new items.
#include "corvid/PreferenceItems.h"

#include <string_view>
#include <new>

namespace __Corvid__ {

const kstd::const_string& PreferenceDict::TypeName()
{
    // Built on the first call and kept until the process exits, so the registry in
    // CreatePreferenceItem can key on a view of these bytes instead of a copy.
    static const kstd::const_string name("kestro:dict");
    return name;
}

const kstd::const_string& PreferenceList::TypeName()
{
    static const kstd::const_string name("kestro:list");
    return name;
}

// The writer puts a key between double quotes, where a quote would end the value and < or & would
// start markup. An apostrophe, > and spaces are accepted; an empty key is not, because WriteEntry
// takes it to mean an item without a key.
bool PreferenceDict::IsValidKey(const kstd::const_string& key)
{
    if (key.empty())
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        char c = key.data()[i];
        if (c == '"' || c == '<' || c == '&')
            return false;
    }
    return true;
}

// A deep copy: each child clones itself, so the two trees share no items. The caller owns the
// result; until release() the unique_ptr frees a half-built copy if a child's Clone throws.
PreferenceDict* PreferenceDict::Clone() const
{
    std::unique_ptr<PreferenceDict> copy(new PreferenceDict);
    for (const auto& [key, item] : fItems)
        copy->fItems.emplace(key, PreferenceItemPtr(item->Clone()));
    return copy.release();
}

// The pointer handed out still belongs to the dictionary and dangles once the entry is removed. On
// a miss it is set to null, so no old pointer survives in the caller's variable.
bool PreferenceDict::GetItem(const kstd::const_string& key, PreferenceItem*& item) const
{
    auto it = fItems.find(key);
    item = it == fItems.end() ? nullptr : it->second.get();
    return item != nullptr;
}

bool PreferenceDict::GetText(const kstd::const_string& key, kstd::const_string& value) const
{
    PreferenceText* text = nullptr;
    // On failure value keeps what the caller had in it, so a default can be set before the call.
    if (!GetTextItem(key, text))
        return false;
    value = text->Value();
    return true;
}

bool PreferenceDict::AddText(const kstd::const_string& key, PreferenceText*& item)
{
    item = nullptr;
    // An existing key is refused whatever the type of its item, and its entry stays as it was;
    // item is null then.
    if (!IsValidKey(key) || fItems.count(key))
        return false;
    auto inserted = fItems.emplace(key, PreferenceItemPtr(new PreferenceText));
    // The key was just found to be absent, so emplace did insert and the entry is the
    // PreferenceText made above; that is what makes the static_cast valid.
    item = static_cast<PreferenceText*>(inserted.first->second.get());
    return true;
}

bool PreferenceDict::AddDict(const kstd::const_string& key, PreferenceDict*& item)
{
    item = nullptr;
    if (!IsValidKey(key) || fItems.count(key))
        return false;
    auto inserted = fItems.emplace(key, PreferenceItemPtr(new PreferenceDict));
    item = static_cast<PreferenceDict*>(inserted.first->second.get());
    return true;
}

bool PreferenceDict::SetText(const kstd::const_string& key, const kstd::const_string& value, bool onlyIfMissing)
{
    PreferenceItem* found = nullptr;
    if (GetItem(key, found)) {
        auto* text = dynamic_cast<PreferenceText*>(found);
        // An entry of another type is not replaced: setting text on a key that holds a dictionary
        // returns false and keeps the dictionary. With onlyIfMissing an existing text is kept in
        // the same way, so false does not mean that the key is absent.
        if (!text || onlyIfMissing)
            return false;
        text->SetValue(value);
        return true;
    }
    PreferenceText* text = nullptr;
    if (!AddText(key, text))
        return false;
    text->SetValue(value);
    return true;
}

bool PreferenceDict::RemoveItem(const kstd::const_string& key)
{
    return fItems.erase(key) != 0;
}

void PreferenceDict::AdoptItem(const kstd::const_string& key, PreferenceItem* item)
{
    // Ownership passes before the checks, so an item refused by one of the throws below is deleted
    // here. The caller must have released it and must not delete it again.
    PreferenceItemPtr owned(item);
    if (!IsValidKey(key))
        throw kXmlErrValue;
    // Tested first because emplace on a key already present would insert nothing and raise no
    // error, and the second item would be lost unnoticed.
    if (fItems.count(key))
        throw kXmlErrMalformed;
    try {
        fItems.emplace(key, std::move(owned));
    } catch (...) {
        // Translated so that callers get the same kind of error code as from the checks above.
        throw kXmlErrNoMemory;
    }
}

PreferenceList* PreferenceList::Clone() const
{
    std::unique_ptr<PreferenceList> copy(new PreferenceList);
    for (const PreferenceItemPtr& item : fItems)
        copy->fItems.emplace_back(item->Clone());
    return copy.release();
}

void PreferenceList::Append(PreferenceItem* item)
{
    // Takes ownership at once, as AdoptItem does: if the list cannot grow, the item is freed on
    // the way out.
    PreferenceItemPtr owned(item);
    try {
        fItems.push_back(std::move(owned));
    } catch (...) {
        throw kXmlErrNoMemory;
    }
}

bool PreferenceList::RemoveAt(size_t index)
{
    // With three items, 0 to 2 pass and 3 is refused, because erasing at end() is undefined. An
    // empty list refuses every index.
    if (index >= fItems.size())
        return false;
    fItems.erase(std::next(fItems.begin(), std::ptrdiff_t(index)));
    return true;
}

namespace {

std::string_view Name(const kstd::const_string& s) { return std::string_view(s.data(), s.size()); }

} // namespace

// Makes an item with its default value, owned by the caller, from a table built on the first call.
// A type that is to be read back from a file needs a line here: without one its element name
// throws kXmlErrName and the whole document is refused.
PreferenceItem* CreatePreferenceItem(const kstd::const_string& typeName)
{
    using Factory = PreferenceItem* (*)();
    // Element names are matched byte for byte.
    static const std::map<std::string_view, Factory> registry = {
        {Name(PreferenceBool::TypeName()), [] () -> PreferenceItem* { return new PreferenceBool; }},
        {Name(PreferenceSInt8::TypeName()), [] () -> PreferenceItem* { return new PreferenceSInt8; }},
        {Name(PreferenceUInt8::TypeName()), [] () -> PreferenceItem* { return new PreferenceUInt8; }},
        {Name(PreferenceSInt16::TypeName()), [] () -> PreferenceItem* { return new PreferenceSInt16; }},
        {Name(PreferenceUInt16::TypeName()), [] () -> PreferenceItem* { return new PreferenceUInt16; }},
        {Name(PreferenceSInt32::TypeName()), [] () -> PreferenceItem* { return new PreferenceSInt32; }},
        {Name(PreferenceUInt32::TypeName()), [] () -> PreferenceItem* { return new PreferenceUInt32; }},
        {Name(PreferenceSInt64::TypeName()), [] () -> PreferenceItem* { return new PreferenceSInt64; }},
        {Name(PreferenceUInt64::TypeName()), [] () -> PreferenceItem* { return new PreferenceUInt64; }},
        {Name(PreferenceText::TypeName()), [] () -> PreferenceItem* { return new PreferenceText; }},
        {Name(PreferenceList::TypeName()), [] () -> PreferenceItem* { return new PreferenceList; }},
        {Name(PreferenceDict::TypeName()), [] () -> PreferenceItem* { return new PreferenceDict; }},
    };
    auto it = registry.find(Name(typeName));
    if (it == registry.end())
        throw kXmlErrName;
    return it->second();
}

} // namespace __Corvid__
