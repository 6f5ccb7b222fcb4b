// The typed values of the preferences store: dictionaries (text key to item) and lists as inner
// nodes, scalars of ten types as leaves. Every item knows the element name it is written as.
#pragma once

#include "corvid/XmlError.h"

#include <kstd/const_string.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <ostream>

namespace __Corvid__ {

class PreferenceItem {
public:
    virtual ~PreferenceItem() = default;
    // A deep copy, owned by the caller.
    virtual PreferenceItem* Clone() const = 0;
    // The element name the item is written as.
    virtual const kstd::const_string& GetTypeName() const = 0;
};

using PreferenceItemPtr = std::unique_ptr<PreferenceItem>;

// A scalar: parses its value from element text and writes it back.
class PreferenceDataBase : public PreferenceItem {
public:
    // Throws XmlError 6 for text that is not a valid value; the value is then unchanged.
    virtual void ParseValue(const kstd::const_string& text) = 0;
    virtual void WriteValue(std::ostream& out) const = 0;
};

template <class T>
class PreferenceData : public PreferenceDataBase {
public:
    PreferenceData() : fValue() {}
    explicit PreferenceData(const T& value) : fValue(value) {}

    PreferenceData* Clone() const override { return new PreferenceData(*this); }
    const kstd::const_string& GetTypeName() const override { return TypeName(); }
    void ParseValue(const kstd::const_string& text) override;
    void WriteValue(std::ostream& out) const override;

    static const kstd::const_string& TypeName();
    const T& Value() const { return fValue; }
    void SetValue(const T& value) { fValue = value; }

private:
    T fValue;
};

using PreferenceBool = PreferenceData<bool>;
using PreferenceSInt8 = PreferenceData<signed char>;
using PreferenceUInt8 = PreferenceData<unsigned char>;
using PreferenceSInt16 = PreferenceData<int16_t>;
using PreferenceUInt16 = PreferenceData<uint16_t>;
using PreferenceSInt32 = PreferenceData<int32_t>;
using PreferenceUInt32 = PreferenceData<uint32_t>;
using PreferenceSInt64 = PreferenceData<int64_t>;
using PreferenceUInt64 = PreferenceData<uint64_t>;
using PreferenceText = PreferenceData<kstd::const_string>;

class PreferenceList;

class PreferenceDict : public PreferenceItem {
public:
    struct KeyLess {
        bool operator()(const kstd::const_string& a, const kstd::const_string& b) const { return a.compare(b) < 0; }
    };
    using Map = std::map<kstd::const_string, PreferenceItemPtr, KeyLess>;

    PreferenceDict() = default;
    PreferenceDict(const PreferenceDict&) = delete;
    PreferenceDict& operator=(const PreferenceDict&) = delete;

    PreferenceDict* Clone() const override;
    const kstd::const_string& GetTypeName() const override { return TypeName(); }
    static const kstd::const_string& TypeName();

    // A key the file can carry: not empty, and none of the characters that cannot stand
    // unescaped in a double-quoted attribute (" < &).
    static bool IsValidKey(const kstd::const_string& key);

    bool GetItem(const kstd::const_string& key, PreferenceItem*& item) const;
    // Found and of type T.
    template <class T>
    bool GetTyped(const kstd::const_string& key, T*& item) const
    {
        PreferenceItem* found = nullptr;
        item = GetItem(key, found) ? dynamic_cast<T*>(found) : nullptr;
        return item != nullptr;
    }
    bool GetTextItem(const kstd::const_string& key, PreferenceText*& item) const { return GetTyped(key, item); }
    bool GetDict(const kstd::const_string& key, PreferenceDict*& item) const { return GetTyped(key, item); }
    bool GetList(const kstd::const_string& key, PreferenceList*& item) const { return GetTyped(key, item); }
    // Copies a text value; false when absent or of another type.
    bool GetText(const kstd::const_string& key, kstd::const_string& value) const;

    // Insert a new empty item under a new key; false (nothing inserted) when the key exists or
    // is not valid.
    bool AddText(const kstd::const_string& key, PreferenceText*& item);
    bool AddDict(const kstd::const_string& key, PreferenceDict*& item);
    // Sets a text value: false when the key holds another type, holds text and onlyIfMissing is
    // set, or is not valid.
    bool SetText(const kstd::const_string& key, const kstd::const_string& value, bool onlyIfMissing);
    bool RemoveItem(const kstd::const_string& key);
    void Clear() { fItems.clear(); }

    // Takes the item: a duplicate or invalid key throws XmlError 3 (6 for an invalid key), a
    // failed insertion XmlError 2; the item is destroyed in every failure.
    void AdoptItem(const kstd::const_string& key, PreferenceItem* item);

    size_t Count() const { return fItems.size(); }
    const Map& Items() const { return fItems; }

private:
    Map fItems;
};

class PreferenceList : public PreferenceItem {
public:
    using List = std::list<PreferenceItemPtr>;

    PreferenceList() = default;
    PreferenceList(const PreferenceList&) = delete;
    PreferenceList& operator=(const PreferenceList&) = delete;

    PreferenceList* Clone() const override;
    const kstd::const_string& GetTypeName() const override { return TypeName(); }
    static const kstd::const_string& TypeName();

    // Takes the item; a failed insertion destroys it and throws XmlError 2.
    void Append(PreferenceItem* item);
    // False when there is no element at index.
    bool RemoveAt(size_t index);
    void Clear() { fItems.clear(); }

    size_t Count() const { return fItems.size(); }
    const List& Items() const { return fItems; }

private:
    List fItems;
};

// A new empty item for an element name; XmlError 5 for an unknown name.
PreferenceItem* CreatePreferenceItem(const kstd::const_string& typeName);

} // namespace __Corvid__
