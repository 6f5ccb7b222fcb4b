// Comparison, find, prefix and suffix.
#include "StringObject.h"
#include "StringSearch.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace cf {
namespace {

// Simple (one-to-one) case folding, keeping every position: used for search, where a match
// must map back to the searched text.
std::u16string foldKeepingPositions(const char16_t* text, size_t length) {
    // Starting from a copy means that a character skipped below simply keeps its original units.
    std::u16string folded(text, length);
    size_t i = 0;
    while (i < length) {
        const size_t start = i;
        char32_t c;
        // U16_NEXT moves i by one unit, or by two for a surrogate pair, so i - start is the width
        // of the character just read. A lone surrogate is read as itself and stays unchanged.
        U16_NEXT(text, i, length, c);
        const char32_t f = u_foldCase(c, U_FOLD_CASE_DEFAULT);
        // A fold is written only if it takes as many units as the original, otherwise later
        // positions would shift. U+10400 becomes U+10428, two units each, while "ß" has no
        // one-to-one fold and stays.
        if (f != c && U16_LENGTH(f) == int(i - start)) {
            size_t j = start;
            UBool error = false;
            U16_APPEND(folded.data(), j, length, f, error);
            (void)error;  // the length was checked above
        }
    }
    return folded;
}

// Full case folding ("ß" and "SS" fold alike), used for ordering.
std::u16string foldFull(const std::u16string& text) {
    // This constructor aliases the caller's units without copying them. foldCase then gives the
    // UnicodeString its own buffer before writing, so the const input is not altered.
    icu::UnicodeString s(false, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()));
    s.foldCase(U_FOLD_CASE_DEFAULT);
    return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), size_t(s.length()));
}

std::u16string decompose(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    // The normalizer is a shared instance owned by ICU and must not be deleted. If it is
    // unavailable, or normalizing fails, the text comes back as it was and is compared literally.
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) {
        return text;
    }
    icu::UnicodeString source(false, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()));
    icu::UnicodeString result = nfd->normalize(source, status);
    if (U_FAILURE(status)) {
        return text;
    }
    return std::u16string(reinterpret_cast<const char16_t*>(result.getBuffer()), size_t(result.length()));
}

}  // namespace

size_t findText(const std::u16string& text, size_t start, size_t length, const std::u16string& needle,
                CFStringCompareFlags options) {
    // The size test also protects the subtraction for last, which would wrap around if the needle
    // were longer than the range.
    if (needle.empty() || needle.size() > length) {
        return std::u16string::npos;
    }
    // Only the range is copied, so a match cannot reach outside it. The start must lie within the
    // text, or this constructor throws std::out_of_range.
    std::u16string haystack(text, start, length);
    std::u16string wanted = needle;
    if (options & kCFCompareCaseInsensitive) {
        haystack = foldKeepingPositions(haystack.data(), haystack.size());
        wanted = foldKeepingPositions(wanted.data(), wanted.size());
    }
    const size_t last = haystack.size() - wanted.size();
    size_t at;
    if (options & kCFCompareAnchored) {
        // An anchored search tests a single position: the start of the range, or with backwards
        // the one place where a match ends exactly at its end.
        at = (options & kCFCompareBackwards) ? last : 0;
        if (haystack.compare(at, wanted.size(), wanted) != 0) {
            return std::u16string::npos;
        }
    } else {
        at = (options & kCFCompareBackwards) ? haystack.rfind(wanted) : haystack.find(wanted);
        if (at == std::u16string::npos) {
            return at;
        }
    }
    // Positions in the copy are relative to start. Searching "abcabc" from 2 over 4 units looks at
    // "cabc", finds "bc" at 2 and returns 4.
    return start + at;
}

CFComparisonResult compareText(const std::u16string& a, const std::u16string& b, CFStringCompareFlags options) {
    std::u16string left = a, right = b;
    // Decomposing makes "é" as U+00E9 equal to "e" followed by U+0301. Both sides go through the
    // same steps in the same order, otherwise equal texts could differ.
    if (options & kCFCompareNonliteral) {
        left = decompose(left);
        right = decompose(right);
    }
    if (options & kCFCompareCaseInsensitive) {
        left = foldFull(left);
        right = foldFull(right);
    }
    // The order is that of UTF-16 unit values, not of any language. A surrogate pair such as D800
    // DC00 therefore sorts before U+FF41.
    const int order = left.compare(right);
    return order < 0 ? kCFCompareLessThan : order > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo;
}

}  // namespace cf

using cf::String;

CFComparisonResult CFStringCompareWithOptions(CFStringRef theString1, CFStringRef theString2, CFRange rangeToCompare,
                                              CFStringCompareFlags compareOptions) {
    String* a = String::from(theString1, "CFStringCompareWithOptions");
    String* b = String::from(theString2, "CFStringCompareWithOptions");
    if (!a || !b || !cf::checkRange(rangeToCompare, CFIndex(a->units().size()), "CFStringCompareWithOptions")) {
        return kCFCompareEqualTo;
    }
    // The range limits the first string only; the second is compared whole. "abcdef" with range
    // (2, 2) equals "cd". Bad references or ranges also answer kCFCompareEqualTo.
    const std::u16string part = a->units().substr(size_t(rangeToCompare.location), size_t(rangeToCompare.length));
    return cf::compareText(part, b->units(), compareOptions);
}

CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2, CFStringCompareFlags compareOptions) {
    String* a = String::from(theString1, "CFStringCompare");
    String* b = String::from(theString2, "CFStringCompare");
    if (!a || !b) {
        return kCFCompareEqualTo;
    }
    return cf::compareText(a->units(), b->units(), compareOptions);
}

Boolean CFStringFindWithOptions(CFStringRef theString, CFStringRef stringToFind, CFRange rangeToSearch,
                                CFStringCompareFlags searchOptions, CFRange* result) {
    String* s = String::from(theString, "CFStringFindWithOptions");
    String* needle = String::from(stringToFind, "CFStringFindWithOptions");
    if (!s || !needle || !cf::checkRange(rangeToSearch, CFIndex(s->units().size()), "CFStringFindWithOptions")) {
        return false;
    }
    const size_t at = cf::findText(s->units(), size_t(rangeToSearch.location), size_t(rangeToSearch.length),
                                   needle->units(), searchOptions);
    if (at == std::u16string::npos) {
        return false;
    }
    // The caller may pass no result, and it is written only on success. The needle's own length is
    // right even when case is ignored, because search folding keeps lengths.
    if (result) {
        *result = CFRangeMake(CFIndex(at), CFIndex(needle->units().size()));
    }
    return true;
}

CFRange CFStringFind(CFStringRef theString, CFStringRef stringToFind, CFStringCompareFlags compareOptions) {
    // This value is what the caller gets when nothing matches or an argument is rejected, because
    // the search leaves its output alone on failure.
    CFRange found = CFRangeMake(kCFNotFound, 0);
    if (String* s = String::from(theString, "CFStringFind")) {
        CFStringFindWithOptions(theString, stringToFind, CFRangeMake(0, CFIndex(s->units().size())), compareOptions,
                                &found);
    }
    return found;
}

Boolean CFStringHasPrefix(CFStringRef theString, CFStringRef prefix) {
    String* s = String::from(theString, "CFStringHasPrefix");
    String* p = String::from(prefix, "CFStringHasPrefix");
    // compare cuts the count to the text's length, so a prefix longer than the text compares
    // unequal and needs no size test. An empty prefix counts as absent.
    return s && p && !p->units().empty() && s->units().compare(0, p->units().size(), p->units()) == 0;
}

Boolean CFStringHasSuffix(CFStringRef theString, CFStringRef suffix) {
    String* s = String::from(theString, "CFStringHasSuffix");
    String* p = String::from(suffix, "CFStringHasSuffix");
    // Here the size test is needed: the start offset is a subtraction of unsigned sizes and would
    // wrap for a suffix longer than the text.
    if (!s || !p || p->units().empty() || p->units().size() > s->units().size()) {
        return false;
    }
    return s->units().compare(s->units().size() - p->units().size(), p->units().size(), p->units()) == 0;
}
