// CFString objects: creation, constant strings and reading the contents.
#include "Encoding.h"
#include "StringObject.h"

#include <mac/CFArray.h>

#include <unicode/utf16.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace cf {
namespace {

// Strings come and go by the hundred when menus are built and released, and the heap keeps only
// a few blocks of one size at hand: each thread keeps the string blocks it frees, up to a bound,
// for its next strings. Builds with the address sanitizer use the heap alone, which then sees
// every use after free.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kKeptStrings = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kKeptStrings = 0;
#else
constexpr size_t kKeptStrings = 1024;
#endif
#else
constexpr size_t kKeptStrings = 1024;
#endif

// The link is written into the freed String's own memory, so keeping a block costs no extra
// storage. It relies on a String being at least as large and as aligned as one pointer.
struct KeptBlock {
    KeptBlock* next;
};
// Plain data, so that it can be used at any time of the thread's life.
struct KeptBlocks {
    KeptBlock* first;
    // Length of the list at first. It rises and falls with each push and pop, because operator
    // delete tests it against kKeptStrings instead of walking the list.
    size_t count;
    bool closed;  // the thread is ending: blocks go back to the heap
};
// Kept in the thread's static block like the live-object counts (see Object.cpp).
[[gnu::tls_model("initial-exec")]] thread_local KeptBlocks tKept{nullptr, 0, false};

// Gives the kept blocks back when the thread ends.
struct KeptBlocksCloser {
    ~KeptBlocksCloser() {
        // Set before the list is emptied. A String freed later in the thread's teardown, say by
        // another thread_local's destructor, then goes to the heap and not onto a list that nobody
        // will empty again.
        tKept.closed = true;
        while (KeptBlock* block = tKept.first) {
            // The link lives inside the block, so it has to be read before the block is deleted.
            tKept.first = block->next;
            ::operator delete(block);
        }
        tKept.count = 0;
    }
};
thread_local KeptBlocksCloser tKeptCloser;

}  // namespace

// Takes the most recently freed block of this thread if there is one, otherwise asks the heap. The
// size test keeps a larger derived class from being given a block that only fits a String.
void* String::operator new(std::size_t size) {
    KeptBlocks& kept = tKept;
    if (size == sizeof(String) && kept.first) {
        KeptBlock* block = kept.first;
        kept.first = block->next;
        --kept.count;
        return block;
    }
    return ::operator new(size);
}

// A block may be freed on another thread than the one that allocated it and then joins the freeing
// thread's list. That needs no lock, since each list is touched by its own thread alone and every
// block came from the global heap at first.
void String::operator delete(void* p, std::size_t size) {
    KeptBlocks& kept = tKept;
    if (p && size == sizeof(String) && !kept.closed && kept.count < kKeptStrings) {
        // A thread_local's destructor is registered only once the object is used, so a thread that
        // never keeps a block pays nothing. The count can return to zero many times, and touching
        // the closer again then has no effect.
        if (kept.count == 0) {
            (void)&tKeptCloser;  // set up the thread's closer with its first kept block
        }
        kept.first = new (p) KeptBlock{kept.first};
        ++kept.count;
        return;
    }
    ::operator delete(p);
}

String::String(std::u16string units, bool isMutable)
    : Object(staticTypeID()), units_(std::move(units)), mutable_(isMutable) {}

// Strings of process lifetime have no mutable form, because one object is shared by everyone who
// asks for the same constant text.
String::String(std::u16string units, ProcessLifetime lifetime)
    : Object(staticTypeID(), lifetime), units_(std::move(units)), mutable_(false) {}

// The cast is unchecked, so the caller must already know that both objects are Strings. Text is
// compared unit by unit without normalization: U+00E9 differs from "e" followed by U+0301.
// Mutability plays no part.
bool String::equals(const Object& other) const {
    return units_ == static_cast<const String&>(other).units_;
}

// Covers the same units that equals compares, so equal strings hash alike. Changing a mutable
// string changes its hash, so it must not be altered while a hashed collection uses it as a key.
CFHashCode String::hash() const {
    return std::hash<std::u16string>()(units_);
}

std::string String::description() const {
    return toUTF8(units_);
}

// Converts the whole text once per encoding and keeps the bytes with the string, so the pointer
// stays usable without the caller freeing it. Mutable strings are refused because cached bytes
// would go stale, and UTF-16 because its zero bytes would end a C string early.
const char* String::cStringPtr(CFStringEncoding encoding) const {
    if (mutable_ || encoding::isUTF16(encoding) || !encoding::isAvailable(encoding)) {
        return nullptr;
    }
    static std::mutex cacheLock;  // immutable strings may be shared between threads
    std::lock_guard<std::mutex> guard(cacheLock);
    if (!cStrings_) {
        cStrings_ = std::make_unique<CStrings>();
    }
    auto found = cStrings_->find(encoding);
    if (found != cStrings_->end()) {
        // A null entry records that the text could not be converted to this encoding, so a
        // repeated request fails at once without trying again.
        return found->second ? found->second->c_str() : nullptr;
    }
    auto bytes = std::make_unique<std::string>();
    size_t i = 0;
    while (i < units_.size()) {
        char32_t c;
        // Advances i by one unit, or by two for a surrogate pair: D83D DE00 is read as the single
        // code point U+1F600.
        U16_NEXT(units_.data(), i, units_.size(), c);
        UInt8 out[4];
        const size_t n = encoding::encode(c, encoding, out);
        if (n == 0) {
            // One character without an encoding makes the whole conversion fail, so callers never
            // get partial text.
            bytes.reset();
            break;
        }
        bytes->append(reinterpret_cast<const char*>(out), n);
    }
    // Taken before the move below empties bytes. The std::string itself stays where it is on the
    // heap, so the pointer remains good after its owner has moved into the map.
    const char* result = bytes ? bytes->c_str() : nullptr;
    cStrings_->emplace(encoding, std::move(bytes));
    return result;
}

// The caller owns the new string and has to release it.
CFStringRef String::create(std::u16string units) {
    return toRef<CFStringRef>(new String(std::move(units), false));
}

// Invalid UTF-8 gives null here. There is no fallback to Mac Roman as there is for constant
// strings.
CFStringRef String::createFromUTF8(const std::string& text) {
    std::u16string units;
    if (!fromUTF8(text.data(), text.size(), units)) {
        return nullptr;
    }
    return create(std::move(units));
}

CFMutableStringRef String::createMutable(std::u16string units) {
    return toRef<CFMutableStringRef>(new String(std::move(units), true));
}

String* String::from(CFTypeRef ref, const char* function) {
    return cast<String>(ref, function);
}

// Gate for functions that change a string: an immutable one is reported under the calling
// function's name and answered with null, so callers need a single null test for both a bad
// reference and a wrong kind of string.
String* String::fromMutable(CFTypeRef ref, const char* function) {
    String* s = cast<String>(ref, function);
    if (s && !s->isMutable()) {
        reportMisuse(function, "the string is immutable");
        return nullptr;
    }
    return s;
}

// Uses the collection's own description callback if there is one, and falls back to the pointer
// value when there is none or it answers null.
std::string describeMember(const void* value, CFStringRef (*copyDescription)(const void*), const char* function) {
    if (copyDescription) {
        if (CFStringRef d = copyDescription(value)) {
            std::string text = toUTF8(String::from(d, function)->units());
            // The callback hands over a string that belongs to this function, so it is released
            // once its text has been copied.
            CFRelease(d);
            return text;
        }
    }
    // Room enough for a 64-bit pointer, which prints as "0x" and at most 16 digits.
    char text[32];
    std::snprintf(text, sizeof text, "%p", value);
    return text;
}

std::string toUTF8(const std::u16string& units) {
    std::string bytes;
    bytes.reserve(units.size());
    size_t i = 0;
    while (i < units.size()) {
        char32_t c;
        U16_NEXT(units.data(), i, units.size(), c);
        UInt8 out[4];
        size_t n = encoding::encode(c, kCFStringEncodingUTF8, out);
        if (n == 0) {
            // A code point that the encoder refuses becomes U+FFFD, the three bytes EF BF BD, so
            // the output goes on to the end of the text instead of stopping there.
            n = encoding::encode(0xFFFD, kCFStringEncodingUTF8, out);
        }
        bytes.append(reinterpret_cast<const char*>(out), n);
    }
    return bytes;
}

bool fromUTF8(const char* bytes, size_t length, std::u16string& out) {
    return encoding::decode(reinterpret_cast<const UInt8*>(bytes), length, kCFStringEncodingUTF8, false, out);
}

bool checkRange(CFRange range, CFIndex length, const char* function) {
    // Compares by subtraction because location + length could overflow. For {5, LONG_MAX} and
    // length 10 the test is LONG_MAX > 5, which rejects it. The location is tested first, so the
    // difference is never negative. An empty range at the very end, {10, 0}, passes.
    if (range.location < 0 || range.length < 0 || range.location > length || range.length > length - range.location) {
        reportMisuse(function, "range {" + std::to_string(range.location) + ", " + std::to_string(range.length) +
                                   "} outside 0.." + std::to_string(length));
        return false;
    }
    return true;
}

}  // namespace cf

using cf::String;

namespace {

// Frees caller storage handed over with a NoCopy function once the string is made, unless the
// deallocator says not to. A failed creation leaves the storage to the caller.
void releaseContents(const void* contents, CFAllocatorRef deallocator) {
    // Every deallocator other than kCFAllocatorNull leads to free(), so the storage handed over
    // must have come from malloc or a relative of it.
    if (deallocator != kCFAllocatorNull) {
        std::free(const_cast<void*>(contents));
    }
}

CFStringRef createFromBytes(const UInt8* bytes, CFIndex length, CFStringEncoding encoding, bool external,
                            const char* function) {
    // A null pointer is accepted only with a length of zero. The length is also checked before the
    // cast to size_t, which would turn a negative value into a huge one.
    if (length < 0 || (!bytes && length > 0)) {
        cf::reportMisuse(function, "no bytes or a negative length");
        return nullptr;
    }
    std::u16string units;
    // Bytes that do not decode give null without a misuse report from here: they are bad data, not
    // a wrong call.
    if (!cf::encoding::decode(bytes, size_t(length), encoding, external, units)) {
        return nullptr;
    }
    return String::create(std::move(units));
}

}  // namespace

CFStringRef __CFStringMakeConstantString(const char* cStr) {
    // Interned by text: every use of one literal, in any module, answers the same string.
    static std::mutex lock;
    // Allocated once and never deleted, so constant strings still work in static destructors that
    // run at exit.
    static auto* constants = new std::unordered_map<std::string, String*>;
    if (!cStr) {
        cf::reportMisuse("CFSTR", "null text");
        return nullptr;
    }
    // Held from the lookup to the insertion, so two threads asking for the same new text cannot
    // each create a string for it.
    std::lock_guard<std::mutex> guard(lock);
    auto found = constants->find(cStr);
    if (found != constants->end()) {
        // No reference is added: constants last as long as the process and are not owned by the
        // caller.
        return cf::toRef<CFStringRef>(found->second);
    }
    std::u16string units;
    const size_t length = std::strlen(cStr);
    if (!cf::fromUTF8(cStr, length, units)) {
        // Text that is not valid UTF-8 is read as Mac Roman, so a literal with high bytes from an
        // old source file still gives a string.
        cf::encoding::decode(reinterpret_cast<const UInt8*>(cStr), length, kCFStringEncodingMacRoman, false, units);
    }
    String* s = new String(std::move(units), cf::Object::ProcessLifetime{});
    // The key is the original bytes, not the decoded text, so the lookup above needs no
    // conversion.
    constants->emplace(cStr, s);
    return cf::toRef<CFStringRef>(s);
}

CFTypeID CFStringGetTypeID(void) {
    return String::staticTypeID();
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding encoding) {
    // Tested before the arguments, so a failure injected for this function gives null without a
    // misuse report.
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    if (!cStr) {
        cf::reportMisuse("CFStringCreateWithCString", "null text");
        return nullptr;
    }
    return createFromBytes(reinterpret_cast<const UInt8*>(cStr), CFIndex(std::strlen(cStr)), encoding, false,
                           "CFStringCreateWithCString");
}

// The string still makes its own converted copy. After success the caller's text is no longer
// needed and, unless the deallocator is kCFAllocatorNull, has already been freed.
CFStringRef CFStringCreateWithCStringNoCopy(CFAllocatorRef alloc, const char* cStr, CFStringEncoding encoding,
                                            CFAllocatorRef contentsDeallocator) {
    CFStringRef s = CFStringCreateWithCString(alloc, cStr, encoding);
    if (s) {
        releaseContents(cStr, contentsDeallocator);
    }
    return s;
}

CFStringRef CFStringCreateWithPascalString(CFAllocatorRef, ConstStr255Param pStr, CFStringEncoding encoding) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    if (!pStr) {
        cf::reportMisuse("CFStringCreateWithPascalString", "null text");
        return nullptr;
    }
    // The first byte holds the length and the text follows: {3, 'a', 'b', 'c'} passes three bytes
    // starting at 'a'. There is no terminator, and the length cannot exceed 255.
    return createFromBytes(pStr + 1, pStr[0], encoding, false, "CFStringCreateWithPascalString");
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes, CFStringEncoding encoding,
                                    Boolean isExternalRepresentation) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    return createFromBytes(bytes, numBytes, encoding, isExternalRepresentation, "CFStringCreateWithBytes");
}

CFStringRef CFStringCreateWithBytesNoCopy(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes,
                                          CFStringEncoding encoding, Boolean isExternalRepresentation,
                                          CFAllocatorRef contentsDeallocator) {
    CFStringRef s = createFromBytes(bytes, numBytes, encoding, isExternalRepresentation, "CFStringCreateWithBytesNoCopy");
    if (s) {
        releaseContents(bytes, contentsDeallocator);
    }
    return s;
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    if (numChars < 0 || (!chars && numChars > 0)) {
        cf::reportMisuse("CFStringCreateWithCharacters", "no characters or a negative count");
        return nullptr;
    }
    // The units are copied as they are, with no check that surrogates come in pairs.
    return String::create(std::u16string(reinterpret_cast<const char16_t*>(chars), size_t(numChars)));
}

CFStringRef CFStringCreateWithCharactersNoCopy(CFAllocatorRef alloc, const UniChar* chars, CFIndex numChars,
                                               CFAllocatorRef contentsDeallocator) {
    CFStringRef s = CFStringCreateWithCharacters(alloc, chars, numChars);
    if (s) {
        releaseContents(chars, contentsDeallocator);
    }
    return s;
}

// The range counts UTF-16 units, not characters, so a range of one unit over a surrogate pair
// yields half of it.
CFStringRef CFStringCreateWithSubstring(CFAllocatorRef, CFStringRef str, CFRange range) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    String* s = String::from(str, "CFStringCreateWithSubstring");
    if (!s || !cf::checkRange(range, CFIndex(s->units().size()), "CFStringCreateWithSubstring")) {
        return nullptr;
    }
    return String::create(s->units().substr(size_t(range.location), size_t(range.length)));
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef theString) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    String* s = String::from(theString, "CFStringCreateCopy");
    if (!s) {
        return nullptr;
    }
    // An immutable string can serve as its own copy and just gains a reference, while a mutable
    // one is copied so that later edits do not show. The caller releases the result in both cases.
    if (!s->isMutable()) {
        s->retain();
        return theString;
    }
    return String::create(s->units());
}

// The capacity argument is ignored: the string grows as needed.
CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    return String::createMutable(std::u16string());
}

CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex, CFStringRef theString) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    String* s = String::from(theString, "CFStringCreateMutableCopy");
    // Always a new object, even for an immutable source, since the result will be edited. The
    // maximum length is ignored here too.
    return s ? String::createMutable(s->units()) : nullptr;
}

// Splits at every occurrence, keeping empty parts: "a,,b" with "," finds matches at 1 and 2 and
// gives "a", "" and "b". Text without the separator comes back as a single part, so the array is
// never empty.
CFArrayRef CFStringCreateArrayBySeparatingStrings(CFAllocatorRef, CFStringRef theString, CFStringRef separatorString) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    String* s = String::from(theString, "CFStringCreateArrayBySeparatingStrings");
    String* separator = String::from(separatorString, "CFStringCreateArrayBySeparatingStrings");
    if (!s || !separator) {
        return nullptr;
    }
    CFMutableArrayRef parts = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    const std::u16string& text = s->units();
    const std::u16string& sep = separator->units();
    size_t start = 0;
    // An empty separator would match at the same place for ever, so it skips the search and leaves
    // the whole text as one part.
    while (!sep.empty()) {
        const size_t at = text.find(sep, start);
        if (at == std::u16string::npos) {
            break;
        }
        CFStringRef part = String::create(text.substr(start, at - start));
        CFArrayAppendValue(parts, part);
        // The array has retained the part through its callbacks, so the reference from create is
        // given up here.
        CFRelease(part);
        start = at + sep.size();
    }
    // When the text ends with the separator, start equals its size and substr gives an empty last
    // part.
    CFStringRef last = String::create(text.substr(start));
    CFArrayAppendValue(parts, last);
    CFRelease(last);
    return parts;
}

// Counts UTF-16 units, so a character outside the BMP such as U+1F600 counts as 2.
CFIndex CFStringGetLength(CFStringRef theString) {
    String* s = String::from(theString, "CFStringGetLength");
    return s ? CFIndex(s->units().size()) : 0;
}

UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx) {
    String* s = String::from(theString, "CFStringGetCharacterAtIndex");
    // Asking for a range of one unit also rejects an index equal to the length, which an empty
    // range would allow.
    if (!s || !cf::checkRange(CFRangeMake(idx, 1), CFIndex(s->units().size()), "CFStringGetCharacterAtIndex")) {
        return 0;
    }
    return s->units()[size_t(idx)];
}

void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer) {
    String* s = String::from(theString, "CFStringGetCharacters");
    if (!s || !cf::checkRange(range, CFIndex(s->units().size()), "CFStringGetCharacters")) {
        return;
    }
    if (!buffer && range.length > 0) {
        cf::reportMisuse("CFStringGetCharacters", "null buffer");
        return;
    }
    std::memcpy(buffer, s->units().data() + range.location, size_t(range.length) * sizeof(UniChar));
}

const UniChar* CFStringGetCharactersPtr(CFStringRef theString) {
    String* s = String::from(theString, "CFStringGetCharactersPtr");
    // Editing a mutable string can move its storage, so a pointer into it is given only for
    // immutable strings. It lasts as long as the string does.
    if (!s || s->isMutable()) {
        return nullptr;
    }
    return reinterpret_cast<const UniChar*>(s->units().c_str());
}

// Answers how many UTF-16 units were converted and puts the number of bytes in usedBufLen. With a
// null buffer it only measures, and maxBufLen is ignored. It stops before the first character that
// does not fit or cannot be converted, so a caller can continue from the returned count.
CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding, UInt8 lossByte,
                         Boolean isExternalRepresentation, UInt8* buffer, CFIndex maxBufLen, CFIndex* usedBufLen) {
    CFIndex used = 0;
    CFIndex converted = 0;
    String* s = String::from(theString, "CFStringGetBytes");
    if (s && !cf::failureInjected(__func__) && cf::checkRange(range, CFIndex(s->units().size()), "CFStringGetBytes") &&
        cf::encoding::isAvailable(encoding)) {
        const bool utf16 = cf::encoding::isUTF16(encoding);
        UInt8 out[4];
        if (isExternalRepresentation) {
            const size_t n = cf::encoding::byteOrderMark(encoding, out);
            // A byte order mark is written whole or not at all. If it does not fit, nothing is
            // converted.
            if (buffer && CFIndex(n) > maxBufLen) {
                if (usedBufLen) {
                    *usedBufLen = 0;
                }
                return 0;
            }
            if (buffer && n > 0) {
                std::memcpy(buffer, out, n);
            }
            used += CFIndex(n);
        }
        const char16_t* units = s->units().data() + range.location;
        const size_t count = size_t(range.length);
        const bool utf8 = encoding == kCFStringEncodingUTF8;
        size_t i = 0;
        while (i < count) {
            if (utf8 && units[i] < 0x80) {  // ASCII, the common case: one byte, no table
                if (buffer) {
                    if (used >= maxBufLen) {
                        break;
                    }
                    buffer[used] = UInt8(units[i]);
                }
                ++used;
                ++converted;
                ++i;
                continue;
            }
            const size_t start = i;
            char32_t c;
            if (utf16) {
                // UTF-16 output takes each unit by itself, so unpaired surrogates pass through
                // unjoined.
                c = units[i++];
            } else {
                U16_NEXT(units, i, count, c);
            }
            size_t n = cf::encoding::encode(c, encoding, out);
            if (n == 0) {
                // Without a loss byte the conversion ends here. With one, a single byte stands for
                // the whole code point: U+1F600 in Mac Roman with '?' adds 1 to used and 2 to
                // converted.
                if (lossByte == 0) {
                    break;
                }
                out[0] = lossByte;
                n = 1;
            }
            if (buffer) {
                // Characters are never split: "a" and U+00E9 in UTF-8 with room for 2 bytes store
                // only the "a", since the second needs 2 bytes and 1 is left.
                if (CFIndex(n) > maxBufLen - used) {
                    break;
                }
                std::memcpy(buffer + used, out, n);
            }
            used += CFIndex(n);
            converted += CFIndex(i - start);
        }
    }
    if (usedBufLen) {
        *usedBufLen = used;
    }
    return converted;
}

Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
    if (!buffer || bufferSize <= 0) {
        cf::reportMisuse("CFStringGetCString", "no buffer");
        return false;
    }
    // Terminated first, so that every failure below leaves an empty C string.
    buffer[0] = '\0';
    String* s = String::from(theString, "CFStringGetCString");
    if (!s || cf::encoding::isUTF16(encoding) || cf::failureInjected(__func__)) {
        return false;
    }
    const CFIndex length = CFIndex(s->units().size());
    CFIndex used = 0;
    // One byte is held back for the terminator, and a loss byte of 0 makes unconvertible
    // characters count as failure. "abc" needs a bufferSize of 4: with 3 there is room for two
    // bytes, converted is 2 and the call fails.
    const CFIndex converted = CFStringGetBytes(theString, CFRangeMake(0, length), encoding, 0, false,
                                               reinterpret_cast<UInt8*>(buffer), bufferSize - 1, &used);
    if (converted != length) {
        // The partial text already written is hidden again, so the buffer holds either the full
        // string or an empty one.
        buffer[0] = '\0';
        return false;
    }
    buffer[used] = '\0';
    return true;
}

const char* CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding) {
    String* s = String::from(theString, "CFStringGetCStringPtr");
    return s ? s->cStringPtr(encoding) : nullptr;
}

Boolean CFStringGetPascalString(CFStringRef theString, StringPtr buffer, CFIndex bufferSize, CFStringEncoding encoding) {
    if (!buffer || bufferSize <= 0) {
        cf::reportMisuse("CFStringGetPascalString", "no buffer");
        return false;
    }
    buffer[0] = 0;
    String* s = String::from(theString, "CFStringGetPascalString");
    if (!s || cf::encoding::isUTF16(encoding)) {
        return false;
    }
    const CFIndex length = CFIndex(s->units().size());
    // The length must fit in the single byte at the front: a bufferSize of 10 leaves room for 9
    // characters' bytes, one of 300 still only for 255.
    const CFIndex room = bufferSize - 1 < 255 ? bufferSize - 1 : 255;
    CFIndex used = 0;
    const CFIndex converted =
        CFStringGetBytes(theString, CFRangeMake(0, length), encoding, 0, false, buffer + 1, room, &used);
    if (converted != length) {
        buffer[0] = 0;
        return false;
    }
    buffer[0] = UInt8(used);
    return true;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
    const CFIndex perUnit = cf::encoding::maxBytesPerUnit(encoding);
    // Dividing tests for overflow without causing it. The result has no space for a terminator or
    // a byte order mark, which callers add themselves.
    if (length < 0 || perUnit == 0 || length > LONG_MAX / perUnit) {
        return kCFNotFound;
    }
    return length * perUnit;
}

CFStringEncoding CFStringGetSystemEncoding(void) {
    // A fixed answer that does not depend on the user's locale.
    return kCFStringEncodingMacRoman;
}

Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding) {
    return cf::encoding::isAvailable(encoding);
}
