// CFString: constant strings, identity and equality, comparison, search, mutation, case
// mapping and splitting.
#include "CFTestSupport.h"

#include <cstring>

namespace {

// Turns a result into a word, so that a failed comparison prints "less" or "greater" instead of a
// number.
const char* compareName(CFComparisonResult r) {
    return r == kCFCompareLessThan ? "less" : r == kCFCompareEqualTo ? "equal" : "greater";
}

// Copies the strings of an array into a vector that compares and prints as a whole. The elements
// stay owned by the array, so nothing is released here.
std::vector<std::string> texts(CFArrayRef array) {
    std::vector<std::string> out;
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
        out.push_back(utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(array, i))));
    }
    return out;
}

}  // namespace

// CFSTR answers one string per text for the whole process: same reference at every use,
// not counted as live, untouched by retain and release.
TEST_F(CFTest, ConstantStringsAreUniqueAndImmortal) {
    // This use and the one in the loop are separate places in the code with the same text, and the
    // loop also runs its place twice.
    CFStringRef first = CFSTR("Zelo_Version");
    CFStringRef again = nullptr;
    for (int i = 0; i < 2; ++i) {
        again = CFSTR("Zelo_Version");
    }
    EXPECT_EQ(first, again);
    EXPECT_NE(CFSTR("Zelo_Version "), first);
    EXPECT_EQ(CFGetTypeID(first), CFStringGetTypeID());
    EXPECT_EQ(utf8(CFSTR("Grüße")), "Grüße");

    // Two releases against one retain would leave an ordinary object one reference short, and a
    // string holding a single reference would be destroyed at the first. Here the count must not
    // move.
    const CFIndex count = CFGetRetainCount(first);
    CFRelease(first);
    CFRelease(first);
    CFRetain(first);
    EXPECT_EQ(CFGetRetainCount(first), count);
    EXPECT_EQ(utf8(first), "Zelo_Version");
}

// A new string holds one reference; copying an immutable string shares it, copying a mutable
// one takes a snapshot.
TEST_F(CFTest, CopiesShareImmutableAndSnapshotMutableStrings) {
    Owned<CFStringRef> s(makeString("abc"));
    EXPECT_EQ(CFGetRetainCount(s), 1);
    Owned<CFStringRef> copy(CFStringCreateCopy(nullptr, s));
    // The copy is the same object with one more reference, and each of the two owners gives back
    // its own.
    EXPECT_EQ(copy.get(), s.get());
    EXPECT_EQ(CFGetRetainCount(s), 2);

    Owned<CFMutableStringRef> m(CFStringCreateMutableCopy(nullptr, 0, s));
    Owned<CFStringRef> snapshot(CFStringCreateCopy(nullptr, m));
    EXPECT_NE(snapshot.get(), static_cast<CFStringRef>(m.get()));
    // The change comes after the snapshot was taken, so storage shared between the two would show
    // here.
    CFStringAppend(m, CFSTR("d"));
    EXPECT_EQ(utf8(snapshot), "abc");
    EXPECT_EQ(utf8(m), "abcd");
}

// Strings are equal by content, mutable or not, and equal strings hash alike.
TEST_F(CFTest, EqualityAndHashFollowContent) {
    Owned<CFStringRef> a(makeString("Menü"));
    // Builds the same text by another way, three ASCII bytes and then a single UTF-16 unit, so
    // that equality cannot depend on how a string was made.
    Owned<CFMutableStringRef> b(CFStringCreateMutable(nullptr, 0));
    CFStringAppendCString(b, "Men", kCFStringEncodingASCII);
    const UniChar u = 0xFC;
    CFStringAppendCharacters(b, &u, 1);
    EXPECT_TRUE(CFEqual(a, b));
    EXPECT_EQ(CFHash(a), CFHash(b));
    EXPECT_FALSE(CFEqual(a, CFSTR("Menu")));
}

TEST_F(CFTest, CharactersAndSubstrings) {
    Owned<CFStringRef> s(makeString("a😀b"));
    // Lengths and indexes count UTF-16 units: the emoji takes two, 0xD83D and 0xDE00, which makes
    // four in all.
    EXPECT_EQ(CFStringGetLength(s), 4);
    EXPECT_EQ(CFStringGetCharacterAtIndex(s, 1), 0xD83D);

    // The fill value shows which units were written: a range of two must leave the third alone.
    UniChar out[4] = {0xCDCD, 0xCDCD, 0xCDCD, 0xCDCD};
    CFStringGetCharacters(s, CFRangeMake(1, 2), out);
    EXPECT_EQ(out[0], 0xD83D);
    EXPECT_EQ(out[1], 0xDE00);
    EXPECT_EQ(out[2], 0xCDCD);

    Owned<CFStringRef> sub(CFStringCreateWithSubstring(nullptr, s, CFRangeMake(1, 3)));
    EXPECT_EQ(utf8(sub), "😀b");

    // Out-of-range requests are refused, not read past the text.
    EXPECT_EQ(CFStringGetCharacterAtIndex(s, 4), 0);
    // The range ends at 3 + 2 = 5, past the length of 4.
    EXPECT_EQ(CFStringCreateWithSubstring(nullptr, s, CFRangeMake(3, 2)), nullptr);
    CFStringGetCharacters(s, CFRangeMake(-1, 1), out);
    // Still the unit from the earlier call, since the refused one writes nothing.
    EXPECT_EQ(out[0], 0xD83D);
    // One each for the index 4, the substring and the negative location.
    EXPECT_EQ(CFTestTakeMisuses().size(), 3u);
}

TEST_F(CFTest, CompareOrdersByUnitsWithOptions) {
    struct Case {
        const char* a;
        const char* b;
        CFStringCompareFlags options;
        CFComparisonResult expected;
    };
    // Without options the first differing unit decides: "File" is greater than "FILE" because 'i'
    // is 0x69 and 'I' is 0x49. Ignoring case also makes "ß" equal to "SS", although the lengths
    // differ.
    const Case cases[] = {
        {"a", "b", 0, kCFCompareLessThan},
        {"ab", "a", 0, kCFCompareGreaterThan},
        {"", "", 0, kCFCompareEqualTo},
        {"File", "FILE", 0, kCFCompareGreaterThan},
        {"File", "FILE", kCFCompareCaseInsensitive, kCFCompareEqualTo},
        {"Äpfel", "äPFEL", kCFCompareCaseInsensitive, kCFCompareEqualTo},
        {"straße", "STRASSE", kCFCompareCaseInsensitive, kCFCompareEqualTo},
        {"Zebra", "apple", kCFCompareCaseInsensitive, kCFCompareGreaterThan},
        {"é", "e\xCC\x81", 0, kCFCompareGreaterThan},  // U+00E9 against e + U+0301
        {"é", "e\xCC\x81", kCFCompareNonliteral, kCFCompareEqualTo},
        {"É", "e\xCC\x81", kCFCompareNonliteral | kCFCompareCaseInsensitive, kCFCompareEqualTo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b + " options " + std::to_string(c.options));
        Owned<CFStringRef> a(makeString(c.a)), b(makeString(c.b));
        // Compared as words so that a failure is readable.
        EXPECT_STREQ(compareName(CFStringCompare(a, b, c.options)), compareName(c.expected));
    }

    Owned<CFStringRef> menu(makeString("File Menu"));
    // The range picks "Menu", the four units from index 5, and only these are compared with the
    // whole second string.
    EXPECT_EQ(CFStringCompareWithOptions(menu, CFSTR("MENU"), CFRangeMake(5, 4), kCFCompareCaseInsensitive),
              kCFCompareEqualTo);
}

TEST_F(CFTest, FindWithOptions) {
    struct Case {
        const char* text;
        const char* find;
        CFStringCompareFlags options;
        CFIndex location;  // kCFNotFound when absent
    };
    // Anchored allows a match only at the start of the text, or only at its end together with
    // backwards. An empty search text is never found, and neither is one longer than the text.
    const Case cases[] = {
        {"Hello World", "o", 0, 4},
        {"Hello World", "o", kCFCompareBackwards, 7},
        {"Hello World", "WORLD", 0, kCFNotFound},
        {"Hello World", "WORLD", kCFCompareCaseInsensitive, 6},
        {"Hello World", "World", kCFCompareAnchored, kCFNotFound},
        {"Hello World", "World", kCFCompareAnchored | kCFCompareBackwards, 6},
        {"Hello World", "hello", kCFCompareAnchored | kCFCompareCaseInsensitive, 0},
        {"ÄBC äbc", "äb", kCFCompareCaseInsensitive | kCFCompareBackwards, 4},
        {"abc", "", 0, kCFNotFound},
        {"ab", "abc", 0, kCFNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.find) + " in " + c.text + " options " + std::to_string(c.options));
        Owned<CFStringRef> text(makeString(c.text)), find(makeString(c.find));
        const CFRange r = CFStringFind(text, find, c.options);
        EXPECT_EQ(r.location, c.location);
        // A miss has length 0. In these cases a match is as long as the search text, even where
        // the case differs.
        EXPECT_EQ(r.length, c.location == kCFNotFound ? 0 : CFStringGetLength(find));
    }
}

// The search stays inside its range; a miss leaves the result as it was.
TEST_F(CFTest, FindWithOptionsKeepsToTheRange) {
    Owned<CFStringRef> text(makeString("a-b-c"));
    CFRange result = CFRangeMake(77, 77);
    // The range holds only the "b" at index 2, between the two dashes. The 77 marks a result that
    // nobody wrote.
    EXPECT_FALSE(CFStringFindWithOptions(text, CFSTR("-"), CFRangeMake(2, 1), 0, &result));
    EXPECT_EQ(result.location, 77);
    EXPECT_TRUE(CFStringFindWithOptions(text, CFSTR("-"), CFRangeMake(2, 3), 0, &result));
    // The location counts from the start of the text and not from the start of the range, where it
    // would be 1.
    EXPECT_EQ(result.location, 3);
    // 2 + 4 = 6 goes past the length of 5, so the call is refused and counted as a misuse, unlike
    // an ordinary miss.
    EXPECT_FALSE(CFStringFindWithOptions(text, CFSTR("-"), CFRangeMake(2, 4), 0, &result));
    EXPECT_EQ(CFTestTakeMisuses().size(), 1u);
}

TEST_F(CFTest, PrefixAndSuffix) {
    struct Case {
        const char* text;
        const char* part;
        bool prefix;
        bool suffix;
    };
    // The empty text counts as neither prefix nor suffix, a part longer than the text simply does
    // not match, and case matters.
    const Case cases[] = {
        {"report.txt", "report", true, false},
        {"report.txt", ".txt", false, true},
        {"report.txt", "report.txt", true, true},
        {"report.txt", "", false, false},
        {"txt", "report.txt", false, false},
        {"Report.txt", "report", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part) + " of " + c.text);
        Owned<CFStringRef> text(makeString(c.text)), part(makeString(c.part));
        // The conversion to bool makes any nonzero answer compare equal to true.
        EXPECT_EQ(bool(CFStringHasPrefix(text, part)), c.prefix);
        EXPECT_EQ(bool(CFStringHasSuffix(text, part)), c.suffix);
    }
}

// Full Unicode case mapping without language rules; the length may change.
TEST_F(CFTest, CaseMappingOfNonASCIIText) {
    struct Case {
        const char* text;
        bool upper;
        const char* expected;
    };
    // "ß" becomes "SS" and the single character "ﬁ" becomes "FI", so the result can be longer than
    // the source. A capital sigma becomes "ς" at the end of a word and "σ" elsewhere.
    const Case cases[] = {
        {"Grüße aus Köln", true, "GRÜSSE AUS KÖLN"},
        {"ÉCOLE ÇA", false, "école ça"},
        {"ﬁle", true, "FILE"},
        {"istanbul", true, "ISTANBUL"},  // no Turkish dotted capital I
        {"ΟΔΟΣ", false, "οδος"},         // final sigma
        {"ǅ", true, "Ǆ"},
        {"Ǆ", false, "ǆ"},
        {"😀 mixed Ω", true, "😀 MIXED Ω"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Owned<CFStringRef> source(makeString(c.text));
        Owned<CFMutableStringRef> m(CFStringCreateMutableCopy(nullptr, 0, source));
        if (c.upper) {
            // The null locale asks for no language's special rules, which is why "i" becomes a
            // plain "I".
            CFStringUppercase(m, nullptr);
        } else {
            CFStringLowercase(m, nullptr);
        }
        EXPECT_EQ(utf8(m), c.expected);
    }
}

// Edits of a mutable string; an immutable string refuses every edit and keeps its text.
TEST_F(CFTest, EditingMutableStrings) {
    Owned<CFMutableStringRef> m(CFStringCreateMutable(nullptr, 0));
    CFStringAppend(m, CFSTR("ab"));
    // Source and target are the same string, so the text to append must not change or move while
    // it is being added.
    CFStringAppend(m, m);  // appending itself
    EXPECT_EQ(utf8(m), "abab");
    // An index equal to the length is allowed and appends; only a larger one is refused, as shown
    // further down.
    CFStringInsert(m, 4, CFSTR("!"));
    CFStringInsert(m, 0, CFSTR("<"));
    EXPECT_EQ(utf8(m), "<abab!");
    CFStringDelete(m, CFRangeMake(1, 2));
    EXPECT_EQ(utf8(m), "<ab!");
    // The replacement may be longer than the range it takes the place of, and the rest of the text
    // moves along.
    CFStringReplace(m, CFRangeMake(0, 1), CFSTR("[["));
    EXPECT_EQ(utf8(m), "[[ab!");
    CFStringReplaceAll(m, CFSTR("new"));
    EXPECT_EQ(utf8(m), "new");

    // The text has 3 units, so index 4 lies past its end, and the deletion after it would end at 1
    // + 3 = 4. Both are refused and change nothing.
    CFStringInsert(m, 4, CFSTR("x"));
    CFStringDelete(m, CFRangeMake(1, 3));
    EXPECT_EQ(utf8(m), "new");
    EXPECT_EQ(CFTestTakeMisuses().size(), 2u);

    Owned<CFStringRef> fixed(makeString("fixed"));
    // The cast only satisfies the compiler. The object is still immutable, and each editing call
    // has to find that out when it runs.
    CFMutableStringRef pretend = const_cast<CFMutableStringRef>(fixed.get());
    CFStringAppend(pretend, CFSTR("!"));
    CFStringUppercase(pretend, nullptr);
    EXPECT_EQ(utf8(fixed), "fixed");
    const std::vector<std::string> misuses = CFTestTakeMisuses();
    // Checked before the list is indexed. The misuses come in the order of the calls, so the first
    // one names the append.
    ASSERT_EQ(misuses.size(), 2u);
    EXPECT_EQ(misuses[0], "CFStringAppend: the string is immutable");
}

// Every occurrence in the range is replaced once: replacement text is never searched again.
TEST_F(CFTest, FindAndReplace) {
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        CFStringCompareFlags options;
        const char* expected;
        CFIndex count;
    };
    // In "aa" each "a" becomes "aa" and the count is 2; searching the new text again would never
    // end. Anchored replaces just the match at the start and does not go on to the last "x".
    const Case cases[] = {
        {"Quit FileMaker Pro", "FileMaker Pro", "My Solution", 0, "Quit My Solution", 1},
        {"aa", "a", "aa", 0, "aaaa", 2},
        {"x-X-x", "x", "y", kCFCompareCaseInsensitive, "y-y-y", 3},
        {"x-X-x", "x", "y", kCFCompareAnchored, "y-X-x", 1},
        {"abc", "d", "e", 0, "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Owned<CFStringRef> source(makeString(c.text)), find(makeString(c.find)), replacement(makeString(c.replacement));
        Owned<CFMutableStringRef> m(CFStringCreateMutableCopy(nullptr, 0, source));
        EXPECT_EQ(CFStringFindAndReplace(m, find, replacement, CFRangeMake(0, CFStringGetLength(m)), c.options), c.count);
        EXPECT_EQ(utf8(m), c.expected);
    }

    Owned<CFMutableStringRef> m(CFStringCreateMutableCopy(nullptr, 0, CFSTR("a.a.a")));
    // The range covers ".a.", so only the middle "a" is replaced and the outer two stay.
    EXPECT_EQ(CFStringFindAndReplace(m, CFSTR("a"), CFSTR("b"), CFRangeMake(1, 3), 0), 1);
    EXPECT_EQ(utf8(m), "a.b.a");
}

TEST_F(CFTest, SeparatingStrings) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> parts;
    };
    // The number of parts is one more than the number of separators, so the three commas of
    // "a,,b," give four parts, two of them empty. An empty text gives one empty part, and an empty
    // separator leaves the text whole.
    const Case cases[] = {
        {"File\rEdit\rView", "\r", {"File", "Edit", "View"}},
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"a::b", "::", {"a", "b"}},
        {"abc", ",", {"abc"}},
        {"", ",", {""}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Owned<CFStringRef> text(makeString(c.text)), separator(makeString(c.separator));
        Owned<CFArrayRef> parts(CFStringCreateArrayBySeparatingStrings(nullptr, text, separator));
        EXPECT_EQ(texts(parts), c.parts);
    }
}
