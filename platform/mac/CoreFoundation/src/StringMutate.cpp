// CFMutableString: appending, inserting, deleting, replacing and case mapping.
#include "Encoding.h"
#include "StringObject.h"
#include "StringSearch.h"

#include <unicode/ustring.h>

#include <cstring>

using cf::String;

// Edits the UTF-16 units of a mutable string in place, with offsets and lengths counted in units
// rather than characters. Each entry point first turns its references into String objects, then
// checks range or buffer arguments where it takes them, and only then writes through
// mutableUnits(), so a rejected call leaves the text as it was. Text taken from a second string is
// copied before the write, which keeps self-edits correct. Find-and-replace and case mapping build
// their whole result in a separate buffer and store it in one step.
void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString) {
    String* s = String::fromMutable(theString, "CFStringAppend");
    String* tail = String::from(appendedString, "CFStringAppend");
    if (s && tail) {
        s->mutableUnits() += std::u16string(tail->units());  // copied first: the two may be one string
    }
}

void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar* chars, CFIndex numChars) {
    String* s = String::fromMutable(theString, "CFStringAppendCharacters");
    if (!s) {
        return;
    }
    // A null pointer is accepted together with a count of zero, which appends nothing. The sign
    // test must come before the cast to size_t below, where -1 would become a huge length.
    if (numChars < 0 || (!chars && numChars > 0)) {
        cf::reportMisuse("CFStringAppendCharacters", "no characters or a negative count");
        return;
    }
    s->mutableUnits().append(reinterpret_cast<const char16_t*>(chars), size_t(numChars));
}

void CFStringAppendCString(CFMutableStringRef theString, const char* cStr, CFStringEncoding encoding) {
    String* s = String::fromMutable(theString, "CFStringAppendCString");
    if (!s) {
        return;
    }
    if (!cStr) {
        cf::reportMisuse("CFStringAppendCString", "null text");
        return;
    }
    // Decoding goes into a separate buffer, so bytes that fail to decode add nothing, not even a
    // valid beginning. The length comes from strlen, so the text ends at its first zero byte.
    std::u16string units;
    if (cf::encoding::decode(reinterpret_cast<const UInt8*>(cStr), std::strlen(cStr), encoding, false, units)) {
        s->mutableUnits() += units;
    }
}

void CFStringInsert(CFMutableStringRef str, CFIndex idx, CFStringRef insertedStr) {
    String* s = String::fromMutable(str, "CFStringInsert");
    String* inserted = String::from(insertedStr, "CFStringInsert");
    // The index is checked as an empty range at idx. Without this check, an index past the end
    // would make insert throw std::out_of_range.
    if (s && inserted && cf::checkRange(CFRangeMake(idx, 0), CFIndex(s->units().size()), "CFStringInsert")) {
        s->mutableUnits().insert(size_t(idx), std::u16string(inserted->units()));
    }
}

void CFStringDelete(CFMutableStringRef theString, CFRange range) {
    String* s = String::fromMutable(theString, "CFStringDelete");
    if (s && cf::checkRange(range, CFIndex(s->units().size()), "CFStringDelete")) {
        s->mutableUnits().erase(size_t(range.location), size_t(range.length));
    }
}

void CFStringReplace(CFMutableStringRef theString, CFRange range, CFStringRef replacement) {
    String* s = String::fromMutable(theString, "CFStringReplace");
    String* r = String::from(replacement, "CFStringReplace");
    if (s && r && cf::checkRange(range, CFIndex(s->units().size()), "CFStringReplace")) {
        // The copy lets a string replace part of itself: with "abc", range (1, 1) and itself as
        // replacement, the result is "aabcc".
        s->mutableUnits().replace(size_t(range.location), size_t(range.length), std::u16string(r->units()));
    }
}

void CFStringReplaceAll(CFMutableStringRef theString, CFStringRef replacement) {
    String* s = String::fromMutable(theString, "CFStringReplaceAll");
    String* r = String::from(replacement, "CFStringReplaceAll");
    if (s && r) {
        s->mutableUnits() = std::u16string(r->units());
    }
}

CFIndex CFStringFindAndReplace(CFMutableStringRef theString, CFStringRef stringToFind, CFStringRef replacementString,
                               CFRange rangeToSearch, CFStringCompareFlags compareOptions) {
    String* s = String::fromMutable(theString, "CFStringFindAndReplace");
    String* needle = String::from(stringToFind, "CFStringFindAndReplace");
    String* r = String::from(replacementString, "CFStringFindAndReplace");
    if (!s || !needle || !r || !cf::checkRange(rangeToSearch, CFIndex(s->units().size()), "CFStringFindAndReplace")) {
        return 0;
    }
    // Occurrences are found in the original text first, so a replacement that contains the
    // searched text is never searched again.
    const std::u16string original = s->units();
    // The searched text and the replacement are copied as well, since either reference may name
    // the string being changed.
    const std::u16string wanted = needle->units();
    const std::u16string replacement = r->units();
    // Dropping the backwards bit makes the loop meet occurrences from left to right, which the
    // single forward pass over pos depends on.
    const CFStringCompareFlags forward = compareOptions & ~CFStringCompareFlags(kCFCompareBackwards);
    // The result starts with the untouched text before the range. From here on, result holds the
    // finished output for everything in original before pos.
    std::u16string result(original, 0, size_t(rangeToSearch.location));
    size_t pos = size_t(rangeToSearch.location);
    const size_t end = pos + size_t(rangeToSearch.length);
    CFIndex count = 0;
    while (pos < end) {
        const size_t at = cf::findText(original, pos, end - pos, wanted, forward);
        if (at == std::u16string::npos) {
            break;
        }
        result.append(original, pos, at - pos);
        result += replacement;
        // Continuing after the whole match keeps occurrences from overlapping: replacing "aa" by
        // "b" in "aaa" matches at 0, moves pos to 2, finds no room for a second match and gives
        // "ba" with a count of 1. The search rejects an empty text, so pos grows on each match and
        // the loop ends.
        pos = at + wanted.size();
        ++count;
        if (compareOptions & kCFCompareAnchored) {
            break;
        }
    }
    // This adds the rest of the range and the text after it. With no match it adds everything from
    // the range start, which rebuilds the original.
    result.append(original, pos, std::u16string::npos);
    s->mutableUnits() = std::move(result);
    return count;
}

namespace {

// Full case mapping with the root locale (no language rules), as the platform does without a locale.
void mapCase(CFMutableStringRef theString, bool upper, const char* function) {
    String* s = String::fromMutable(theString, function);
    if (!s || s->units().empty()) {
        return;
    }
    // A reference is enough here because the string is not written until the conversion has
    // finished reading it.
    const std::u16string& source = s->units();
    std::u16string result(source.size(), u'\0');
    // The first attempt assumes the length stays the same; the second has the exact size reported
    // by the first. Uppercasing "ß" needs two units for "SS", so a one-unit buffer overflows with
    // n = 2 and the retry fits.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        auto convert = upper ? u_strToUpper : u_strToLower;
        const int32_t n = convert(reinterpret_cast<UChar*>(result.data()), int32_t(result.size()),
                                  reinterpret_cast<const UChar*>(source.data()), int32_t(source.size()), "", &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            result.assign(size_t(n), u'\0');
            continue;
        }
        if (U_FAILURE(status)) {
            return;
        }
        // Mapping may also shorten the text, so the buffer is cut to the length actually written.
        result.resize(size_t(n));
        s->mutableUnits() = std::move(result);
        return;
    }
}

}  // namespace

void CFStringUppercase(CFMutableStringRef theString, CFLocaleRef) {
    mapCase(theString, true, "CFStringUppercase");
}

void CFStringLowercase(CFMutableStringRef theString, CFLocaleRef) {
    mapCase(theString, false, "CFStringLowercase");
}
