// CFDictionary and CFMutableDictionary: a hash map whose hashing and equality come from the
// key callbacks.
#include <mac/CFDictionary.h>
#include <mac/CFString.h>
#include <mac/cf/CFObject.h>

#include "StringObject.h"

#include <unordered_map>
#include <vector>

namespace {

// Implements the dictionary functions on one class, which wraps a hash map of raw pointers and
// serves both the mutable and the immutable kind, told apart by a flag. The caller's key callbacks
// drive hashing and equality, and the retain and release callbacks decide whether the table owns
// its entries. Insertions go through put, removals through remove or removeAll, and these keep
// each retain paired with one release. The public functions first turn the reference into the
// object, and the modifying ones also check the flag. Lookups hand out stored pointers without
// retaining them.
const void* retainType(CFAllocatorRef, const void* value) {
    return CFRetain(value);
}
void releaseType(CFAllocatorRef, const void* value) {
    CFRelease(value);
}
Boolean equalType(const void* a, const void* b) {
    return CFEqual(a, b);
}
CFHashCode hashType(const void* value) {
    return CFHash(value);
}
// Keys that are mutable strings are copied so that later changes cannot move them in the table.
const void* copyStringKey(CFAllocatorRef, const void* value) {
    // Both branches yield one reference owned by the table, so releaseType can undo either of
    // them. The string later passed to a lookup need not be the stored object, since equalType and
    // hashType go by content.
    if (CFGetTypeID(value) == CFStringGetTypeID()) {
        return CFStringCreateCopy(nullptr, static_cast<CFStringRef>(value));
    }
    return CFRetain(value);
}

// Without a hash callback the pointer itself is hashed. Callbacks given together must agree: keys
// that the equal callback calls equal need the same hash, or find searches the wrong bucket and
// misses them.
struct KeyHash {
    CFDictionaryHashCallBack hash;
    size_t operator()(const void* key) const { return hash ? hash(key) : std::hash<const void*>()(key); }
};
struct KeyEqual {
    // A null callback leaves identity as the only test. The pointer comparison runs first, so a
    // key always matches itself without a call.
    CFDictionaryEqualCallBack equal;
    bool operator()(const void* a, const void* b) const { return a == b || (equal && equal(a, b)); }
};

class Dictionary : public cf::Object {
public:
    using Map = std::unordered_map<const void*, const void*, KeyHash, KeyEqual>;

    // The type is registered on the first call and the same ID is returned from then on.
    static CFTypeID staticTypeID() {
        static const CFTypeID id = cf::registerType("CFDictionary");
        return id;
    }

    // The callback structures are copied, so the caller's need not outlive this call. A null
    // structure becomes one with all callbacks null: pointers are then stored as they are, never
    // retained or released, and compared by identity.
    Dictionary(const CFDictionaryKeyCallBacks* keyCallBacks, const CFDictionaryValueCallBacks* valueCallBacks,
               bool isMutable)
        : cf::Object(staticTypeID()),
          keys_(keyCallBacks ? *keyCallBacks : CFDictionaryKeyCallBacks{}),
          values_(valueCallBacks ? *valueCallBacks : CFDictionaryValueCallBacks{}),
          mutable_(isMutable),
          map_(0, KeyHash{keys_.hash}, KeyEqual{keys_.equal}) {}
    ~Dictionary() override { removeAll(); }

    bool isMutable() const { return mutable_; }
    const CFDictionaryKeyCallBacks& keyCallBacks() const { return keys_; }
    const CFDictionaryValueCallBacks& valueCallBacks() const { return values_; }
    const Map& map() const { return map_; }

    // Compares by this dictionary's value callback, with identity as the shortcut and, when there
    // is no callback, the sole criterion.
    bool sameValue(const void* a, const void* b) const { return a == b || (values_.equal && values_.equal(a, b)); }

    // Adds or replaces; replacing keeps the stored key. Null keys or values cannot be retained
    // and are refused.
    void put(const void* key, const void* value, bool add, bool replace, const char* function) {
        // Null is refused only where a retain callback would receive it. A dictionary without
        // retain callbacks can hold null as a key or a value.
        if ((keys_.retain && !key) || (values_.retain && !value)) {
            cf::reportMisuse(function, key ? "null value" : "null key");
            return;
        }
        auto found = map_.find(key);
        if (found == map_.end()) {
            // With add false, a missing key leaves the table unchanged and nothing is retained.
            if (add) {
                map_.emplace(retainKey(key), retainValue(value));
            }
            return;
        }
        if (replace) {
            // The new value is retained before the old one is released. If both are the same
            // object and the table holds its last reference, the reverse order would destroy it
            // before it could be stored again.
            const void* old = found->second;
            found->second = retainValue(value);
            releaseValue(old);
        }
    }
    void remove(const void* key) {
        auto found = map_.find(key);
        if (found == map_.end()) {
            return;
        }
        // The pointers are saved because erasing destroys the node. Erasing comes before releasing
        // since the map may still hash or compare the key while unlinking it, and since a release
        // callback that looks at this dictionary then no longer finds the entry.
        const void* k = found->first;
        const void* v = found->second;
        map_.erase(found);
        releaseKey(k);
        releaseValue(v);
    }
    void removeAll() {
        // The entries move to a local map first, so release callbacks that reach this dictionary
        // see it already empty. The local map gets the same hash and equality objects because swap
        // exchanges those too, and map_ must keep working with its callbacks.
        Map old(0, map_.hash_function(), map_.key_eq());
        old.swap(map_);
        for (auto& [k, v] : old) {
            releaseKey(k);
            releaseValue(v);
        }
    }

    bool equals(const Object& other) const override {
        // The cast is unchecked, so other must be a Dictionary. With equal counts, finding each of
        // this map's keys in the other one is enough. Keys are matched by the other dictionary's
        // callbacks, values by this one's.
        const Dictionary& o = static_cast<const Dictionary&>(other);
        if (map_.size() != o.map_.size()) {
            return false;
        }
        for (auto& [k, v] : map_) {
            auto found = o.map_.find(k);
            if (found == o.map_.end() || !sameValue(v, found->second)) {
                return false;
            }
        }
        return true;
    }
    // Equal dictionaries have equal counts, so they hash alike as equality demands. Different
    // dictionaries of the same size collide, which costs speed but not correctness.
    CFHashCode hash() const override { return map_.size(); }
    std::string description() const override {
        std::string text = "{\n";
        for (auto& [k, v] : map_) {
            text += "    " + describe(k, keys_.copyDescription) + " = " + describe(v, values_.copyDescription) + ";\n";
        }
        return text + "}";
    }

private:
    // Answers the pointer to store, which may differ from the argument: copyStringKey returns a
    // new string. Callers must therefore store the result, not the key they passed in.
    const void* retainKey(const void* k) const { return keys_.retain ? keys_.retain(nullptr, k) : k; }
    const void* retainValue(const void* v) const { return values_.retain ? values_.retain(nullptr, v) : v; }
    void releaseKey(const void* k) const {
        if (keys_.release) {
            keys_.release(nullptr, k);
        }
    }
    void releaseValue(const void* v) const {
        if (values_.release) {
            values_.release(nullptr, v);
        }
    }
    static std::string describe(const void* value, CFDictionaryCopyDescriptionCallBack copyDescription) {
        return cf::describeMember(value, copyDescription, "CFDictionary description");
    }

    // The callbacks must stay declared before map_. Members are initialised in declaration order,
    // and the map's constructor arguments read keys_.
    CFDictionaryKeyCallBacks keys_;
    CFDictionaryValueCallBacks values_;
    bool mutable_;
    Map map_;
};

Dictionary* from(CFDictionaryRef ref, const char* function) {
    return cf::cast<Dictionary>(ref, function);
}

// Mutable and immutable references lead to the same class, so a caller can cast one to the other.
// The flag catches this at run time, and the null result makes the calling function do nothing.
Dictionary* fromMutable(CFMutableDictionaryRef ref, const char* function) {
    Dictionary* d = cf::cast<Dictionary>(ref, function);
    if (d && !d->isMutable()) {
        cf::reportMisuse(function, "the dictionary is immutable");
        return nullptr;
    }
    return d;
}

Dictionary* copyOf(const Dictionary& source, bool isMutable) {
    // The copy takes over the source's callbacks and retains each key and value again through put,
    // so the two dictionaries own their entries independently. Objects are shared unless a retain
    // callback itself makes a copy.
    Dictionary* copy = new Dictionary(&source.keyCallBacks(), &source.valueCallBacks(), isMutable);
    for (auto& [k, v] : source.map()) {
        copy->put(k, v, true, false, "CFDictionaryCreateCopy");
    }
    return copy;
}

}  // namespace

// Keys and values under these tables are CF objects that the dictionary owns. As each table has a
// retain callback, put refuses null for them.
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0,        retainType, releaseType, CFCopyDescription,
                                                                equalType, hashType};
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks = {0,         copyStringKey, releaseType,
                                                                      CFCopyDescription, equalType, hashType};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, retainType, releaseType, CFCopyDescription,
                                                                    equalType};

CFTypeID CFDictionaryGetTypeID(void) {
    return Dictionary::staticTypeID();
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values, CFIndex numValues,
                                   const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    // Null arrays are accepted when the count is 0, giving an empty dictionary.
    if (numValues < 0 || ((!keys || !values) && numValues > 0)) {
        cf::reportMisuse("CFDictionaryCreate", "no keys or values, or a negative count");
        return nullptr;
    }
    Dictionary* d = new Dictionary(keyCallBacks, valueCallBacks, false);
    for (CFIndex i = 0; i < numValues; ++i) {
        // Adding and replacing are both on, so a repeated key keeps its first key object and takes
        // the last value. Keys a, b, a with values 1, 2, 3 give two entries, a = 3 and b = 2. A
        // refused pair is skipped and the rest still go in.
        d->put(keys[i], values[i], true, true, "CFDictionaryCreate");
    }
    return cf::toRef<CFDictionaryRef>(d);
}

CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef, CFDictionaryRef theDict) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    Dictionary* d = from(theDict, "CFDictionaryCreateCopy");
    return d ? cf::toRef<CFDictionaryRef>(copyOf(*d, false)) : nullptr;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex, const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    // The capacity argument is ignored; the table starts empty and grows as needed.
    return cf::toRef<CFMutableDictionaryRef>(new Dictionary(keyCallBacks, valueCallBacks, true));
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex, CFDictionaryRef theDict) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    Dictionary* d = from(theDict, "CFDictionaryCreateMutableCopy");
    return d ? cf::toRef<CFMutableDictionaryRef>(copyOf(*d, true)) : nullptr;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef theDict) {
    Dictionary* d = from(theDict, "CFDictionaryGetCount");
    return d ? CFIndex(d->map().size()) : 0;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef theDict, const void* key, const void** value) {
    Dictionary* d = from(theDict, "CFDictionaryGetValueIfPresent");
    if (!d) {
        return false;
    }
    // A table that retains its keys cannot contain null, so the answer is known without handing
    // null to the hash callback.
    if (!key && d->keyCallBacks().retain) {
        cf::reportMisuse("CFDictionaryGetValue", "null key");
        return false;
    }
    auto found = d->map().find(key);
    if (found == d->map().end()) {
        return false;
    }
    // The output may be null when only presence matters, as in CFDictionaryContainsKey. It is left
    // untouched when the key is missing.
    if (value) {
        *value = found->second;
    }
    return true;
}

const void* CFDictionaryGetValue(CFDictionaryRef theDict, const void* key) {
    const void* value = nullptr;
    // A stored null value and a missing key both answer null here; CFDictionaryGetValueIfPresent
    // tells them apart.
    return CFDictionaryGetValueIfPresent(theDict, key, &value) ? value : nullptr;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef theDict, const void* key) {
    return CFDictionaryGetValueIfPresent(theDict, key, nullptr);
}

Boolean CFDictionaryContainsValue(CFDictionaryRef theDict, const void* value) {
    Dictionary* d = from(theDict, "CFDictionaryContainsValue");
    if (!d) {
        return false;
    }
    // Values are not indexed, so this walks the table until the first match, in time proportional
    // to the count.
    for (auto& [k, v] : d->map()) {
        if (d->sameValue(v, value)) {
            return true;
        }
    }
    return false;
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void** keys, const void** values) {
    Dictionary* d = from(theDict, "CFDictionaryGetKeysAndValues");
    if (!d) {
        return;
    }
    // Each array the caller passes needs room for as many pointers as CFDictionaryGetCount
    // answers. One index serves both, so keys[i] belongs to values[i]; the order is the hash
    // table's and carries no meaning.
    size_t i = 0;
    for (auto& [k, v] : d->map()) {
        if (keys) {
            keys[i] = k;
        }
        if (values) {
            values[i] = v;
        }
        ++i;
    }
}

void CFDictionaryApplyFunction(CFDictionaryRef theDict, CFDictionaryApplierFunction applier, void* context) {
    Dictionary* d = from(theDict, "CFDictionaryApplyFunction");
    if (!d || !applier) {
        return;
    }
    // The pairs are copied because the applier may change the dictionary, and an insertion that
    // rehashes would invalidate iterators into the live map. Entries it adds are not visited in
    // this run.
    const std::vector<std::pair<const void*, const void*>> snapshot(d->map().begin(), d->map().end());
    for (auto& [k, v] : snapshot) {
        applier(k, v, context);
    }
}

void CFDictionaryAddValue(CFMutableDictionaryRef theDict, const void* key, const void* value) {
    if (Dictionary* d = fromMutable(theDict, "CFDictionaryAddValue")) {
        // An existing key keeps its value here; CFDictionarySetValue overwrites it, and
        // CFDictionaryReplaceValue changes existing keys only.
        d->put(key, value, true, false, "CFDictionaryAddValue");
    }
}

void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void* key, const void* value) {
    if (Dictionary* d = fromMutable(theDict, "CFDictionarySetValue")) {
        d->put(key, value, true, true, "CFDictionarySetValue");
    }
}

void CFDictionaryReplaceValue(CFMutableDictionaryRef theDict, const void* key, const void* value) {
    if (Dictionary* d = fromMutable(theDict, "CFDictionaryReplaceValue")) {
        d->put(key, value, false, true, "CFDictionaryReplaceValue");
    }
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void* key) {
    if (Dictionary* d = fromMutable(theDict, "CFDictionaryRemoveValue")) {
        d->remove(key);
    }
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef theDict) {
    if (Dictionary* d = fromMutable(theDict, "CFDictionaryRemoveAllValues")) {
        d->removeAll();
    }
}
