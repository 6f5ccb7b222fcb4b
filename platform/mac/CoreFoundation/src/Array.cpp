// CFArray and CFMutableArray.
#include <mac/CFArray.h>
#include <mac/CFString.h>
#include <mac/cf/CFObject.h>

#include "StringObject.h"

#include <algorithm>
#include <vector>

namespace {

// Implements arrays as reference-counted objects holding a vector of raw pointers, plus the C
// functions that work on them. Each array carries its own copy of the caller's callbacks, and they
// decide whether elements are retained, released, compared by content or described. The C
// functions turn a reference into the object, check indexes and ranges, and only then touch the
// vector; a refused call returns null, zero, kCFNotFound or leaves the array as it was. Insertion,
// replacement and removal go through the class so that element references stay balanced, while
// sorting and exchanging reorder the vector directly because ownership does not change.
const void* retainType(CFAllocatorRef, const void* value) {
    return CFRetain(value);
}
void releaseType(CFAllocatorRef, const void* value) {
    CFRelease(value);
}
Boolean equalType(const void* a, const void* b) {
    return CFEqual(a, b);
}

class Array : public cf::Object {
public:
    // The function-local static registers the type on first use, and later calls reuse the same
    // id, which cf::cast compares against.
    static CFTypeID staticTypeID() {
        static const CFTypeID id = cf::registerType("CFArray");
        return id;
    }

    // The callbacks are copied, so the caller's struct need not outlive the array. A null pointer
    // gives an empty set: elements are then stored as bare pointers, never retained or released,
    // and equal only when the pointers are.
    Array(const CFArrayCallBacks* callBacks, bool isMutable)
        : cf::Object(staticTypeID()), callBacks_(callBacks ? *callBacks : CFArrayCallBacks{}), mutable_(isMutable) {}
    ~Array() override { removeAll(); }

    bool isMutable() const { return mutable_; }
    const CFArrayCallBacks& callBacks() const { return callBacks_; }
    const std::vector<const void*>& values() const { return values_; }

    void insert(size_t index, const void* value) {
        values_.insert(values_.begin() + std::ptrdiff_t(index), retained(value));
    }
    // The new value is retained before the old one is released. Storing the value already in the
    // slot would otherwise drop its last reference before taking a new one.
    void set(size_t index, const void* value) {
        const void* old = values_[index];
        values_[index] = retained(value);
        release(old);
    }
    // The slot is erased before the release, so code run by the release callback finds the array
    // already without the element.
    void remove(size_t index) {
        const void* old = values_[index];
        values_.erase(values_.begin() + std::ptrdiff_t(index));
        release(old);
    }
    void removeAll() {
        std::vector<const void*> old;
        // Swapping empties the array first. A release callback that looks at this array sees no
        // elements, and the loop walks a vector nothing else can reach.
        old.swap(values_);
        for (const void* v : old) {
            release(v);
        }
    }
    std::vector<const void*>& mutableValues() { return values_; }

    // Identical pointers match without calling the callback, which also covers two nulls.
    // Different pointers match only when an equal callback exists and says so.
    bool same(const void* a, const void* b) const { return a == b || (callBacks_.equal && callBacks_.equal(a, b)); }

    // Compares element by element in order, with this array's callbacks; those of the other array
    // and the mutable flag play no part. The downcast relies on the caller having checked that
    // both type ids agree.
    bool equals(const Object& other) const override {
        const Array& o = static_cast<const Array&>(other);
        if (values_.size() != o.values_.size()) {
            return false;
        }
        for (size_t i = 0; i < values_.size(); ++i) {
            if (!same(values_[i], o.values_[i])) {
                return false;
            }
        }
        return true;
    }
    // Only the count is hashed. Elements may be equal by callback while their pointers differ, so
    // mixing in pointers could give equal arrays different hashes. Arrays of the same length all
    // collide: any three elements hash to 3.
    CFHashCode hash() const override { return values_.size(); }
    // Puts one element on each line, with a comma after all but the last. An empty array gives an
    // opening parenthesis, a line break and a closing one.
    std::string description() const override {
        std::string text = "(\n";
        for (size_t i = 0; i < values_.size(); ++i) {
            text += "    " + describe(values_[i]) + (i + 1 < values_.size() ? ",\n" : "\n");
        }
        return text + ")";
    }

private:
    // Stores what the retain callback returns, which need not be the pointer passed in.
    const void* retained(const void* value) const {
        return callBacks_.retain ? callBacks_.retain(nullptr, value) : value;
    }
    void release(const void* value) const {
        if (callBacks_.release) {
            callBacks_.release(nullptr, value);
        }
    }
    std::string describe(const void* value) const {
        return cf::describeMember(value, callBacks_.copyDescription, "CFArray description");
    }

    CFArrayCallBacks callBacks_;
    // Enforced only by fromMutable; the class's own methods ignore it, which lets creation fill an
    // immutable array through insert.
    bool mutable_;
    std::vector<const void*> values_;
};

Array* from(CFArrayRef ref, const char* function) {
    return cf::cast<Array>(ref, function);
}

// Every C function that changes an array comes through here, so an immutable array is reported and
// left alone.
Array* fromMutable(CFMutableArrayRef ref, const char* function) {
    Array* a = cf::cast<Array>(ref, function);
    if (a && !a->isMutable()) {
        cf::reportMisuse(function, "the array is immutable");
        return nullptr;
    }
    return a;
}

// The count is an exclusive limit, and the negative test comes first because the cast would turn
// -1 into a huge index. Callers that allow a position just past the end pass size + 1: with three
// elements, index 3 passes against 4 but is refused against 3.
bool checkIndex(CFIndex idx, size_t count, const char* function) {
    if (idx < 0 || size_t(idx) >= count) {
        cf::reportMisuse(function, "index " + std::to_string(idx) + " outside 0.." + std::to_string(count));
        return false;
    }
    return true;
}

// Makes a shallow copy: the new array shares the elements but takes its own reference to each
// through the same callbacks. The source's mutability does not carry over.
Array* copyOf(const Array& source, bool isMutable) {
    Array* copy = new Array(&source.callBacks(), isMutable);
    for (const void* v : source.values()) {
        copy->insert(copy->values().size(), v);
    }
    return copy;
}

}  // namespace

// For elements that are CF objects: the array holds a reference to each and compares them with
// CFEqual. Null elements do not fit, since they would be passed to CFRetain.
const CFArrayCallBacks kCFTypeArrayCallBacks = {0, retainType, releaseType, CFCopyDescription, equalType};

CFTypeID CFArrayGetTypeID(void) {
    return Array::staticTypeID();
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues, const CFArrayCallBacks* callBacks) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    // A null values pointer is accepted with a count of zero, which makes an empty array.
    if (numValues < 0 || (!values && numValues > 0)) {
        cf::reportMisuse("CFArrayCreate", "no values or a negative count");
        return nullptr;
    }
    Array* a = new Array(callBacks, false);
    for (CFIndex i = 0; i < numValues; ++i) {
        a->insert(size_t(i), values[i]);
    }
    return cf::toRef<CFArrayRef>(a);
}

CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef theArray) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    Array* a = from(theArray, "CFArrayCreateCopy");
    return a ? cf::toRef<CFArrayRef>(copyOf(*a, false)) : nullptr;
}

// The capacity argument is ignored; the vector grows as needed.
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex, const CFArrayCallBacks* callBacks) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    return cf::toRef<CFMutableArrayRef>(new Array(callBacks, true));
}

CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef, CFIndex, CFArrayRef theArray) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    Array* a = from(theArray, "CFArrayCreateMutableCopy");
    return a ? cf::toRef<CFMutableArrayRef>(copyOf(*a, true)) : nullptr;
}

CFIndex CFArrayGetCount(CFArrayRef theArray) {
    Array* a = from(theArray, "CFArrayGetCount");
    return a ? CFIndex(a->values().size()) : 0;
}

// The element is returned without an extra reference, so it is the caller's to use only while
// something else keeps it alive. A stored null looks the same as a refused call.
const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx) {
    Array* a = from(theArray, "CFArrayGetValueAtIndex");
    if (!a || !checkIndex(idx, a->values().size(), "CFArrayGetValueAtIndex")) {
        return nullptr;
    }
    return a->values()[size_t(idx)];
}

void CFArrayGetValues(CFArrayRef theArray, CFRange range, const void** values) {
    Array* a = from(theArray, "CFArrayGetValues");
    if (!a || !cf::checkRange(range, CFIndex(a->values().size()), "CFArrayGetValues")) {
        return;
    }
    if (!values && range.length > 0) {
        cf::reportMisuse("CFArrayGetValues", "null output");
        return;
    }
    // Copies the pointers only; no references are taken for the caller.
    std::copy_n(a->values().begin() + range.location, range.length, values);
}

// The answer is an index into the whole array, not an offset into the range. With location 2 and
// length 3, indexes 2, 3 and 4 are tried, and a match at the first gives 2.
CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef theArray, CFRange range, const void* value) {
    Array* a = from(theArray, "CFArrayGetFirstIndexOfValue");
    if (!a || !cf::checkRange(range, CFIndex(a->values().size()), "CFArrayGetFirstIndexOfValue")) {
        return kCFNotFound;
    }
    for (CFIndex i = range.location; i < range.location + range.length; ++i) {
        if (a->same(a->values()[size_t(i)], value)) {
            return i;
        }
    }
    return kCFNotFound;
}

// A bad array or range is reported under the name of the search function and answers false.
Boolean CFArrayContainsValue(CFArrayRef theArray, CFRange range, const void* value) {
    return CFArrayGetFirstIndexOfValue(theArray, range, value) != kCFNotFound;
}

CFIndex CFArrayGetCountOfValue(CFArrayRef theArray, CFRange range, const void* value) {
    Array* a = from(theArray, "CFArrayGetCountOfValue");
    if (!a || !cf::checkRange(range, CFIndex(a->values().size()), "CFArrayGetCountOfValue")) {
        return 0;
    }
    CFIndex count = 0;
    for (CFIndex i = range.location; i < range.location + range.length; ++i) {
        count += a->same(a->values()[size_t(i)], value) ? 1 : 0;
    }
    return count;
}

void CFArrayApplyFunction(CFArrayRef theArray, CFRange range, CFArrayApplierFunction applier, void* context) {
    Array* a = from(theArray, "CFArrayApplyFunction");
    if (!a || !applier || !cf::checkRange(range, CFIndex(a->values().size()), "CFArrayApplyFunction")) {
        return;
    }
    // The loop walks a copy of the pointers, so an applier that adds or removes elements cannot
    // invalidate the iterators.
    const std::vector<const void*> snapshot(a->values().begin() + range.location,
                                            a->values().begin() + range.location + range.length);
    for (const void* v : snapshot) {
        applier(v, context);
    }
}

void CFArrayAppendValue(CFMutableArrayRef theArray, const void* value) {
    if (Array* a = fromMutable(theArray, "CFArrayAppendValue")) {
        a->insert(a->values().size(), value);
    }
}

void CFArrayInsertValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value) {
    Array* a = fromMutable(theArray, "CFArrayInsertValueAtIndex");
    // The limit of size + 1 lets an index equal to the count append.
    if (a && checkIndex(idx, a->values().size() + 1, "CFArrayInsertValueAtIndex")) {
        a->insert(size_t(idx), value);
    }
}

void CFArraySetValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value) {
    Array* a = fromMutable(theArray, "CFArraySetValueAtIndex");
    if (!a || !checkIndex(idx, a->values().size() + 1, "CFArraySetValueAtIndex")) {
        return;
    }
    // An index equal to the count appends, as no old value exists there to release; a lower index
    // replaces.
    if (size_t(idx) == a->values().size()) {
        a->insert(size_t(idx), value);
    } else {
        a->set(size_t(idx), value);
    }
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef theArray, CFIndex idx) {
    Array* a = fromMutable(theArray, "CFArrayRemoveValueAtIndex");
    if (a && checkIndex(idx, a->values().size(), "CFArrayRemoveValueAtIndex")) {
        a->remove(size_t(idx));
    }
}

void CFArrayRemoveAllValues(CFMutableArrayRef theArray) {
    if (Array* a = fromMutable(theArray, "CFArrayRemoveAllValues")) {
        a->removeAll();
    }
}

void CFArrayAppendArray(CFMutableArrayRef theArray, CFArrayRef otherArray, CFRange otherRange) {
    Array* a = fromMutable(theArray, "CFArrayAppendArray");
    Array* other = from(otherArray, "CFArrayAppendArray");
    if (!a || !other || !cf::checkRange(otherRange, CFIndex(other->values().size()), "CFArrayAppendArray")) {
        return;
    }
    // Copied first because both references may name the same array, whose vector can reallocate as
    // it grows. Each value is then retained by the receiving array's callbacks, not the source's.
    const std::vector<const void*> added(other->values().begin() + otherRange.location,
                                         other->values().begin() + otherRange.location + otherRange.length);
    for (const void* v : added) {
        a->insert(a->values().size(), v);
    }
}

void CFArrayExchangeValuesAtIndices(CFMutableArrayRef theArray, CFIndex idx1, CFIndex idx2) {
    Array* a = fromMutable(theArray, "CFArrayExchangeValuesAtIndices");
    if (a && checkIndex(idx1, a->values().size(), "CFArrayExchangeValuesAtIndices") &&
        checkIndex(idx2, a->values().size(), "CFArrayExchangeValuesAtIndices")) {
        // Swaps the pointers without retain or release, since the array holds the same elements
        // afterwards.
        std::swap(a->mutableValues()[size_t(idx1)], a->mutableValues()[size_t(idx2)]);
    }
}

void CFArraySortValues(CFMutableArrayRef theArray, CFRange range, CFComparatorFunction comparator, void* context) {
    Array* a = fromMutable(theArray, "CFArraySortValues");
    if (!a || !comparator || !cf::checkRange(range, CFIndex(a->values().size()), "CFArraySortValues")) {
        return;
    }
    auto begin = a->mutableValues().begin() + range.location;
    // Only a less-than answer puts x before y, so elements that compare equal keep their relative
    // order. The comparator must order values consistently, as std::stable_sort requires.
    std::stable_sort(begin, begin + range.length, [&](const void* x, const void* y) {
        return comparator(x, y, context) == kCFCompareLessThan;
    });
}
