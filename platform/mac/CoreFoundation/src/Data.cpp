// CFData and CFMutableData.
#include <mac/CFData.h>
#include <mac/cf/CFObject.h>

#include "StringObject.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Implements byte buffers as reference-counted objects that own a vector of bytes, together with
// the C functions that create, read and edit them. Input bytes are copied at creation, so an
// object never shares storage with its source. The C functions convert the reference, check the
// range and the byte pointer, and then work on the vector. Editing functions also require the
// mutable flag, and a refused call leaves the contents unchanged.
class Data : public cf::Object {
public:
    static CFTypeID staticTypeID() {
        static const CFTypeID id = cf::registerType("CFData");
        return id;
    }
    // A null pointer is fine with length zero and gives an empty vector. Other combinations must
    // be screened by checkBytes before they get here.
    Data(const UInt8* bytes, size_t length, bool isMutable)
        : cf::Object(staticTypeID()), bytes_(bytes, bytes + length), mutable_(isMutable) {}

    bool isMutable() const { return mutable_; }
    std::vector<UInt8>& bytes() { return bytes_; }
    const std::vector<UInt8>& bytes() const { return bytes_; }

    // Only the bytes count, so a mutable and an immutable object with the same contents are equal.
    bool equals(const Object& other) const override { return bytes_ == static_cast<const Data&>(other).bytes_; }
    CFHashCode hash() const override {
        CFHashCode h = 5381;
        // At most the first 80 bytes are mixed in, which bounds the cost for large buffers; the
        // length is folded in at the end. A single byte 01 gives 5381 * 33 + 1 = 177574, and XOR
        // with length 1 makes 177575. Editing the bytes can change the hash.
        for (size_t i = 0; i < bytes_.size() && i < 80; ++i) {
            h = h * 33 + bytes_[i];
        }
        return h ^ bytes_.size();
    }
    std::string description() const override {
        std::string text = "<";
        char hex[3];
        for (size_t i = 0; i < bytes_.size(); ++i) {
            std::snprintf(hex, sizeof hex, "%02x", bytes_[i]);
            text += hex;
            // Groups the digits by four bytes, with no blank before the closing bracket: 01 02 03
            // 04 05 becomes <01020304 05>, and exactly four bytes give <01020304>.
            if (i % 4 == 3 && i + 1 < bytes_.size()) {
                text += ' ';
            }
        }
        return text + ">";
    }

private:
    std::vector<UInt8> bytes_;
    bool mutable_;
};

Data* from(CFDataRef ref, const char* function) {
    return cf::cast<Data>(ref, function);
}

// Gate for the functions that edit; an immutable object is reported and answered as null, which
// callers treat as nothing to do.
Data* fromMutable(CFMutableDataRef ref, const char* function) {
    Data* d = cf::cast<Data>(ref, function);
    if (d && !d->isMutable()) {
        cf::reportMisuse(function, "the data is immutable");
        return nullptr;
    }
    return d;
}

// Null is allowed only with length zero. CFDataGetBytes uses the same check for its output buffer.
bool checkBytes(const UInt8* bytes, CFIndex length, const char* function) {
    if (length < 0 || (!bytes && length > 0)) {
        cf::reportMisuse(function, "no bytes or a negative length");
        return false;
    }
    return true;
}

}  // namespace

CFTypeID CFDataGetTypeID(void) {
    return Data::staticTypeID();
}

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    if (!checkBytes(bytes, length, "CFDataCreate")) {
        return nullptr;
    }
    return cf::toRef<CFDataRef>(new Data(bytes, size_t(length), false));
}

CFDataRef CFDataCreateWithBytesNoCopy(CFAllocatorRef alloc, const UInt8* bytes, CFIndex length,
                                      CFAllocatorRef bytesDeallocator) {
    // The bytes are copied here, so the caller's block can be freed at once. It must come from
    // malloc, because any deallocator other than kCFAllocatorNull leads to free(). An injected
    // failure has to name CFDataCreate.
    CFDataRef d = CFDataCreate(alloc, bytes, length);
    if (d && bytes && bytesDeallocator != kCFAllocatorNull) {  // a failed creation leaves them to the caller
        std::free(const_cast<UInt8*>(bytes));
    }
    return d;
}

CFDataRef CFDataCreateCopy(CFAllocatorRef, CFDataRef theData) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    Data* d = from(theData, "CFDataCreateCopy");
    // Builds a separate object even when the source is immutable, so later edits to a mutable
    // source do not show in the copy.
    return d ? cf::toRef<CFDataRef>(new Data(d->bytes().data(), d->bytes().size(), false)) : nullptr;
}

// The capacity argument is ignored; the object starts empty and grows as needed.
CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    return cf::toRef<CFMutableDataRef>(new Data(nullptr, 0, true));
}

CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef, CFIndex, CFDataRef theData) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    Data* d = from(theData, "CFDataCreateMutableCopy");
    return d ? cf::toRef<CFMutableDataRef>(new Data(d->bytes().data(), d->bytes().size(), true)) : nullptr;
}

CFIndex CFDataGetLength(CFDataRef theData) {
    Data* d = from(theData, "CFDataGetLength");
    return d ? CFIndex(d->bytes().size()) : 0;
}

// The pointer leads into the object's own storage: it lasts no longer than the object, and a
// change of length can invalidate it. For empty data it may be null, so null alone does not prove
// a refused call.
const UInt8* CFDataGetBytePtr(CFDataRef theData) {
    Data* d = from(theData, "CFDataGetBytePtr");
    return d ? d->bytes().data() : nullptr;
}

// Writes through this pointer change the object directly. Fetch it again after any call that
// changes the length, as the vector may have moved.
UInt8* CFDataGetMutableBytePtr(CFMutableDataRef theData) {
    Data* d = fromMutable(theData, "CFDataGetMutableBytePtr");
    return d ? d->bytes().data() : nullptr;
}

void CFDataGetBytes(CFDataRef theData, CFRange range, UInt8* buffer) {
    Data* d = from(theData, "CFDataGetBytes");
    if (!d || !cf::checkRange(range, CFIndex(d->bytes().size()), "CFDataGetBytes") ||
        !checkBytes(buffer, range.length, "CFDataGetBytes")) {
        return;
    }
    // An empty range may come with a null buffer, which must not be passed to memcpy even for zero
    // bytes.
    if (range.length > 0) {
        std::memcpy(buffer, d->bytes().data() + range.location, size_t(range.length));
    }
}

void CFDataSetLength(CFMutableDataRef theData, CFIndex length) {
    Data* d = fromMutable(theData, "CFDataSetLength");
    if (!d) {
        return;
    }
    if (length < 0) {
        cf::reportMisuse("CFDataSetLength", "negative length");
        return;
    }
    // Growing fills the new bytes with zero; shrinking drops bytes from the end.
    d->bytes().resize(size_t(length), 0);
}

void CFDataIncreaseLength(CFMutableDataRef theData, CFIndex extraLength) {
    Data* d = fromMutable(theData, "CFDataIncreaseLength");
    if (!d) {
        return;
    }
    if (extraLength < 0) {
        cf::reportMisuse("CFDataIncreaseLength", "negative length");
        return;
    }
    // The argument is added to the current length: four bytes with an extra length of 3 become
    // seven, the last three zero.
    d->bytes().resize(d->bytes().size() + size_t(extraLength), 0);
}

void CFDataAppendBytes(CFMutableDataRef theData, const UInt8* bytes, CFIndex length) {
    Data* d = fromMutable(theData, "CFDataAppendBytes");
    if (d && checkBytes(bytes, length, "CFDataAppendBytes") && length > 0) {
        const std::vector<UInt8> added(bytes, bytes + length);  // the bytes may lie inside this data
        d->bytes().insert(d->bytes().end(), added.begin(), added.end());
    }
}

void CFDataReplaceBytes(CFMutableDataRef theData, CFRange range, const UInt8* newBytes, CFIndex newLength) {
    Data* d = fromMutable(theData, "CFDataReplaceBytes");
    if (!d || !cf::checkRange(range, CFIndex(d->bytes().size()), "CFDataReplaceBytes") ||
        !checkBytes(newBytes, newLength, "CFDataReplaceBytes")) {
        return;
    }
    // Copied before the erase, since the new bytes may lie inside this data and would shift or be
    // overwritten.
    const std::vector<UInt8> added(newBytes, newBytes + newLength);
    auto at = d->bytes().begin() + range.location;
    // erase returns the position where the removed bytes began, and the insertion continues there.
    // Replacing range 1, length 2 of 01 02 03 04 with AA gives 01 AA 04. An empty range makes this
    // a plain insertion, and no new bytes a plain deletion.
    at = d->bytes().erase(at, at + range.length);
    d->bytes().insert(at, added.begin(), added.end());
}

void CFDataDeleteBytes(CFMutableDataRef theData, CFRange range) {
    Data* d = fromMutable(theData, "CFDataDeleteBytes");
    if (d && cf::checkRange(range, CFIndex(d->bytes().size()), "CFDataDeleteBytes")) {
        auto at = d->bytes().begin() + range.location;
        // The bytes after the range move down to close the gap; an empty range changes nothing.
        d->bytes().erase(at, at + range.length);
    }
}
