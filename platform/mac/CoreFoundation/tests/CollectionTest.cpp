// CFArray and CFDictionary: ownership of values through callbacks, lookups by equal keys,
// refused misuse.
#include "CFTestSupport.h"

#include <algorithm>
#include <cstdio>

namespace {

// The caller owns the returned reference, so each test puts it in an Owned; a forgotten release
// would fail the live-object count in TearDown. Capacity 0 sets no limit, and the CFType callbacks
// make the array retain its values and compare them with CFEqual.
CFMutableArrayRef newArray() {
    return CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
}

// The key callbacks are a parameter so that a test can choose between keys that are retained and
// keys that are copied on insertion. Values are retained in both cases, and the caller owns the
// result.
CFMutableDictionaryRef newDictionary(const CFDictionaryKeyCallBacks* keys = &kCFTypeDictionaryKeyCallBacks) {
    return CFDictionaryCreateMutable(nullptr, 0, keys, &kCFTypeDictionaryValueCallBacks);
}

// Has the shape CFArraySortValues asks for; the unnamed third argument is the sort's context,
// which is not needed here. Option 0 gives a plain, case-sensitive comparison. Every value in the
// sorted range must be a CFString, since the casts are unchecked.
CFComparisonResult compareStrings(const void* a, const void* b, void*) {
    return CFStringCompare(static_cast<CFStringRef>(a), static_cast<CFStringRef>(b), 0);
}

}  // namespace

// An array holds one reference to each value it stores and gives it back when the value leaves
// or the array goes.
TEST_F(CFTest, ArrayRetainsAndReleasesItsValues) {
    // Creation gives v one reference, held by this Owned. Each count below is that 1 plus one for
    // every slot that holds v.
    Owned<CFStringRef> v(makeString("item"));
    {
        Owned<CFMutableArrayRef> a(newArray());
        CFArrayAppendValue(a, v);
        // The same object in two slots is retained once per slot, so the count is 1 + 2 = 3.
        CFArrayAppendValue(a, v);
        EXPECT_EQ(CFGetRetainCount(v), 3);
        CFArrayRemoveValueAtIndex(a, 0);
        EXPECT_EQ(CFGetRetainCount(v), 2);
        // Overwriting a slot releases the old value; v was in the last slot that held it, so only
        // the test's own reference is left.
        CFArraySetValueAtIndex(a, 0, CFSTR("other"));
        EXPECT_EQ(CFGetRetainCount(v), 1);
        CFArrayAppendValue(a, v);
        // The copy shares the values but takes its own references: one for the test, one for a,
        // one for copy.
        Owned<CFArrayRef> copy(CFArrayCreateCopy(nullptr, a));
        EXPECT_EQ(CFGetRetainCount(v), 3);
    }
    // Leaving the block released copy and then a, and each gave back its one reference to v.
    EXPECT_EQ(CFGetRetainCount(v), 1);

    const void* values[] = {v.get(), v.get()};
    Owned<CFArrayRef> fixed(CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks));
    EXPECT_EQ(CFGetRetainCount(v), 3);
    // Releases the array now rather than at the end of the test, so that the drop from 3 to 1 can
    // be observed.
    fixed.reset();
    EXPECT_EQ(CFGetRetainCount(v), 1);
}

// Without callbacks the values are plain pointers: not retained, compared by address.
TEST_F(CFTest, ArrayWithoutCallbacksStoresPlainPointers) {
    // Only the addresses of these two matter; nothing reads the integers through the array.
    int x = 0, y = 0;
    Owned<CFMutableArrayRef> a(CFArrayCreateMutable(nullptr, 0, nullptr));
    CFArrayAppendValue(a, &x);
    CFArrayAppendValue(a, &y);
    // With no callbacks a null pointer is an ordinary value: it takes a slot, counts towards the
    // length and can be searched for.
    CFArrayAppendValue(a, nullptr);
    EXPECT_EQ(CFArrayGetCount(a), 3);
    EXPECT_EQ(CFArrayGetValueAtIndex(a, 1), &y);
    EXPECT_EQ(CFArrayGetFirstIndexOfValue(a, CFRangeMake(0, 3), nullptr), 2);

    // Two separate objects with the same text, so a comparison by content and one by address give
    // different answers.
    Owned<CFStringRef> s(makeString("s")), equal(makeString("s"));
    CFArrayAppendValue(a, s);
    // The array took no reference, so whoever stores a value must keep it alive for as long as it
    // is used through the array. Here s is destroyed before a, which works because the array has
    // no release callback to run on it.
    EXPECT_EQ(CFGetRetainCount(s), 1);
    EXPECT_FALSE(CFArrayContainsValue(a, CFRangeMake(0, 4), equal));
}

// Descriptions list each member through its description callback, or by address without one.
TEST_F(CFTest, CollectionDescriptionsListTheirMembers) {
    Owned<CFMutableArrayRef> a(newArray());
    CFArrayAppendValue(a, CFSTR("x"));
    CFArrayAppendValue(a, CFSTR("y"));
    // CFCopyDescription returns an owned string. The later resets release the previous description
    // before holding the next one.
    Owned<CFStringRef> text(CFCopyDescription(a));
    EXPECT_EQ(utf8(text), "(\n    x,\n    y\n)");

    Owned<CFMutableDictionaryRef> d(newDictionary());
    CFDictionarySetValue(d, CFSTR("k"), CFSTR("v"));
    text.reset(CFCopyDescription(d));
    EXPECT_EQ(utf8(text), "{\n    k = v;\n}");

    int x = 0;
    Owned<CFMutableArrayRef> plain(CFArrayCreateMutable(nullptr, 0, nullptr));
    CFArrayAppendValue(plain, &x);
    // The expected address is printed with the same %p conversion, because the form of a printed
    // pointer depends on the C library. A 64-bit address in hexadecimal with its prefix and
    // terminator fits easily in 32 characters.
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(&x));
    text.reset(CFCopyDescription(plain));
    EXPECT_EQ(utf8(text), "(\n    " + std::string(address) + "\n)");
}

// Follows one array through its edits: c a b, then d c a b, then d c a b a, then d c a b a e. The
// positions expected by the searches come from this last state.
TEST_F(CFTest, ArrayEditsAndQueries) {
    Owned<CFMutableArrayRef> a(newArray());
    for (const char* t : {"c", "a", "b"}) {
        // s gives up its reference at the end of each pass, so from then on the array alone keeps
        // the string alive.
        Owned<CFStringRef> s(makeString(t));
        CFArrayAppendValue(a, s);
    }
    CFArrayInsertValueAtIndex(a, 0, CFSTR("d"));
    CFArrayInsertValueAtIndex(a, 4, CFSTR("a"));
    CFArraySetValueAtIndex(a, 5, CFSTR("e"));  // at the count: appends
    // An assertion that stops the test, because the ranges below are written for exactly six
    // values.
    ASSERT_EQ(CFArrayGetCount(a), 6);

    // Values are found by CFEqual, not by address.
    Owned<CFStringRef> a2(makeString("a"));
    EXPECT_EQ(CFArrayGetFirstIndexOfValue(a, CFRangeMake(0, 6), a2), 2);
    // The result is an index into the whole array, not into the range: the search starts at 3 and
    // finds the second "a" at 4, not at 1.
    EXPECT_EQ(CFArrayGetFirstIndexOfValue(a, CFRangeMake(3, 3), a2), 4);
    EXPECT_EQ(CFArrayGetCountOfValue(a, CFRangeMake(0, 6), a2), 2);
    EXPECT_FALSE(CFArrayContainsValue(a, CFRangeMake(0, 2), a2));

    // The swap gives e c a b a d, and the sort then gives a a b c d e.
    CFArrayExchangeValuesAtIndices(a, 0, 5);
    CFArraySortValues(a, CFRangeMake(0, 6), compareStrings, nullptr);
    const void* out[8];
    // A marker in every slot shows how far CFArrayGetValues writes. Range (1, 3) of the sorted
    // array fills slots 0 to 2 with a, b, c and must leave slot 3 alone.
    std::fill(std::begin(out), std::end(out), reinterpret_cast<const void*>(0xCD));
    CFArrayGetValues(a, CFRangeMake(1, 3), out);
    EXPECT_EQ(utf8(static_cast<CFStringRef>(out[0])), "a");
    EXPECT_EQ(utf8(static_cast<CFStringRef>(out[1])), "b");
    EXPECT_EQ(utf8(static_cast<CFStringRef>(out[2])), "c");
    EXPECT_EQ(out[3], reinterpret_cast<const void*>(0xCD));

    Owned<CFMutableArrayRef> b(CFArrayCreateMutableCopy(nullptr, 0, a));
    // Source and destination are the same array, so growing it must not disturb the values still
    // to be read. The first two are appended again: a a b c d e a a. The original a keeps its six,
    // since the copy has its own storage.
    CFArrayAppendArray(b, b, CFRangeMake(0, 2));  // from itself
    EXPECT_EQ(CFArrayGetCount(b), 8);
    EXPECT_EQ(CFArrayGetCount(a), 6);
    EXPECT_FALSE(CFEqual(a, b));
    // Removes from the end backwards. Taking index 6 out first would leave seven values, and index
    // 7 would then be refused.
    CFArrayRemoveValueAtIndex(b, 7);
    CFArrayRemoveValueAtIndex(b, 6);
    EXPECT_TRUE(CFEqual(a, b));
    CFArrayRemoveAllValues(b);
    EXPECT_EQ(CFArrayGetCount(b), 0);
}

// Out-of-range indexes and edits of immutable arrays are refused with a record, and change nothing.
TEST_F(CFTest, ArrayRefusesBadIndexesAndImmutableEdits) {
    Owned<CFMutableArrayRef> a(newArray());
    CFArrayAppendValue(a, CFSTR("x"));
    // With one value the only readable index is 0, so the index equal to the count is refused just
    // as a negative one is.
    EXPECT_EQ(CFArrayGetValueAtIndex(a, 1), nullptr);
    EXPECT_EQ(CFArrayGetValueAtIndex(a, -1), nullptr);
    CFArrayRemoveValueAtIndex(a, 1);
    // Insertion accepts an index up to the count, so 1 would append here; 2 would leave a gap and
    // is refused.
    CFArrayInsertValueAtIndex(a, 2, CFSTR("y"));
    EXPECT_EQ(CFArrayGetCount(a), 1);
    // Taking the record also empties it, so the next part starts from nothing and TearDown finds
    // no leftovers.
    std::vector<std::string> misuses = CFTestTakeMisuses();
    ASSERT_EQ(misuses.size(), 4u);
    // The upper bound in the message is the count and is itself excluded: 0..1 means that only
    // index 0 is valid.
    EXPECT_EQ(misuses[0], "CFArrayGetValueAtIndex: index 1 outside 0..1");

    Owned<CFArrayRef> fixed(CFArrayCreateCopy(nullptr, a));
    // The cast gets the call past the compiler; the refusal depends on how the object was created,
    // not on the pointer's type.
    CFArrayAppendValue(const_cast<CFMutableArrayRef>(fixed.get()), CFSTR("z"));
    EXPECT_EQ(CFArrayGetCount(fixed), 1);
    misuses = CFTestTakeMisuses();
    ASSERT_EQ(misuses.size(), 1u);
    EXPECT_EQ(misuses[0], "CFArrayAppendValue: the array is immutable");
}

// String keys are found by content: a different object, even a mutable one, finds the value.
TEST_F(CFTest, DictionaryFindsValuesByEqualStringKeys) {
    Owned<CFMutableDictionaryRef> d(newDictionary());
    Owned<CFStringRef> key(makeString("CFBundleShortVersionString"));
    Owned<CFStringRef> value(makeString("2.0.1"));
    CFDictionarySetValue(d, key, value);

    // The probe differs from the stored key in both address and mutability, so it finds the entry
    // only if equal strings of either kind also hash alike.
    Owned<CFMutableStringRef> probe(CFStringCreateMutable(nullptr, 0));
    CFStringAppendCString(probe, "CFBundleShortVersionString", kCFStringEncodingASCII);
    // Compares pointers: the dictionary hands back the very object that was stored, without a new
    // reference for the caller.
    EXPECT_EQ(CFDictionaryGetValue(d, probe), value.get());
    EXPECT_EQ(CFDictionaryGetValue(d, CFSTR("CFBundleShortVersionString")), value.get());
    EXPECT_TRUE(CFDictionaryContainsKey(d, probe));
    EXPECT_TRUE(CFDictionaryContainsValue(d, CFSTR("2.0.1")));

    // A miss must leave the output as it was, so callers have to test the returned flag and not
    // the pointer.
    const void* out = reinterpret_cast<const void*>(0xCD);
    EXPECT_FALSE(CFDictionaryGetValueIfPresent(d, CFSTR("CFBundleVersion"), &out));
    EXPECT_EQ(out, reinterpret_cast<const void*>(0xCD));
    EXPECT_EQ(CFDictionaryGetValue(d, CFSTR("cfbundleshortversionstring")), nullptr);

    // Numbers that are equal across types are one key.
    const int one = 1;
    const double oneReal = 1.0;
    // For 1 and 1.0 to meet in the table, CFEqual must accept them as equal and CFHash must give
    // both the same code.
    Owned<CFNumberRef> n1(CFNumberCreate(nullptr, kCFNumberIntType, &one));
    Owned<CFNumberRef> n2(CFNumberCreate(nullptr, kCFNumberDoubleType, &oneReal));
    CFDictionarySetValue(d, n1, CFSTR("one"));
    EXPECT_EQ(CFDictionaryGetValue(d, n2), CFSTR("one"));
}

// Set adds or replaces, Add only adds, Replace only replaces; each keeps one reference to what it holds.
TEST_F(CFTest, DictionaryAddSetReplaceRemove) {
    Owned<CFStringRef> key(makeString("k")), v1(makeString("v1")), v2(makeString("v2"));
    Owned<CFMutableDictionaryRef> d(newDictionary());

    // Replacing a key that is absent does nothing and is no misuse; a record of it would fail
    // TearDown. The same goes for adding a key that is present.
    CFDictionaryReplaceValue(d, key, v1);
    EXPECT_EQ(CFDictionaryGetCount(d), 0);
    CFDictionaryAddValue(d, key, v1);
    // The key already has a value, so v2 is neither stored nor retained and its count stays at 1.
    CFDictionaryAddValue(d, key, v2);
    EXPECT_EQ(CFDictionaryGetValue(d, key), v1.get());
    EXPECT_EQ(CFGetRetainCount(key), 2);
    EXPECT_EQ(CFGetRetainCount(v1), 2);
    EXPECT_EQ(CFGetRetainCount(v2), 1);

    CFDictionarySetValue(d, key, v2);
    EXPECT_EQ(CFDictionaryGetValue(d, key), v2.get());
    EXPECT_EQ(CFGetRetainCount(v1), 1);
    EXPECT_EQ(CFGetRetainCount(v2), 2);
    CFDictionaryReplaceValue(d, key, v1);
    EXPECT_EQ(CFDictionaryGetValue(d, key), v1.get());
    EXPECT_EQ(CFDictionaryGetCount(d), 1);

    Owned<CFDictionaryRef> copy(CFDictionaryCreateCopy(nullptr, d));
    EXPECT_TRUE(CFEqual(copy, d));
    EXPECT_EQ(CFGetRetainCount(v1), 3);

    // The key passed in is only equal to the stored one. Removal releases the stored key and
    // value, leaving key with two references: the test's and the copy's.
    CFDictionaryRemoveValue(d, CFSTR("k"));
    EXPECT_EQ(CFDictionaryGetCount(d), 0);
    EXPECT_FALSE(CFEqual(copy, d));
    EXPECT_EQ(CFGetRetainCount(key), 2);
    copy.reset();
    EXPECT_EQ(CFGetRetainCount(key), 1);
    EXPECT_EQ(CFGetRetainCount(v1), 1);
}

// With the copying key callbacks a mutable key is copied in, so changing it later moves nothing.
TEST_F(CFTest, DictionaryCopiesMutableStringKeys) {
    Owned<CFMutableStringRef> key(CFStringCreateMutableCopy(nullptr, 0, CFSTR("browse")));
    Owned<CFMutableDictionaryRef> d(newDictionary(&kCFCopyStringDictionaryKeyCallBacks));
    CFDictionarySetValue(d, key, kCFBooleanTrue);
    // The caller's key now reads "browse!" while the dictionary's own copy still reads "browse".
    // Had the dictionary kept this object, its stored key would have changed under it and no
    // longer matched its place in the table.
    CFStringAppend(key, CFSTR("!"));
    EXPECT_EQ(CFDictionaryGetValue(d, CFSTR("browse")), kCFBooleanTrue);
    EXPECT_EQ(CFDictionaryGetValue(d, key), nullptr);
    EXPECT_EQ(CFGetRetainCount(key), 1);
}

// A dictionary promises no order for its entries, so the test checks only that each key and its
// value come out at the same position.
TEST_F(CFTest, DictionaryKeysAndValuesCorrespond) {
    const void* keys[] = {CFSTR("a"), CFSTR("b"), CFSTR("c")};
    const void* values[] = {CFSTR("1"), CFSTR("2"), CFSTR("3")};
    Owned<CFDictionaryRef> d(CFDictionaryCreate(nullptr, keys, values, 3, &kCFTypeDictionaryKeyCallBacks,
                                                &kCFTypeDictionaryValueCallBacks));
    const void* k[4];
    const void* v[4];
    std::fill(std::begin(k), std::end(k), reinterpret_cast<const void*>(0xCD));
    std::fill(std::begin(v), std::end(v), reinterpret_cast<const void*>(0xCD));
    CFDictionaryGetKeysAndValues(d, k, v);
    EXPECT_EQ(k[3], reinterpret_cast<const void*>(0xCD));
    for (int i = 0; i < 3; ++i) {
        // Finding the key by address works because these key callbacks retain the key object
        // instead of copying it. A key that is not found gives 3, which the next line stops before
        // it can index past values.
        const size_t at = size_t(std::find(std::begin(keys), std::end(keys), k[i]) - std::begin(keys));
        ASSERT_LT(at, 3u);
        EXPECT_EQ(v[i], values[at]);
    }
}

// Pointer-keyed dictionaries (no callbacks) tell equal strings apart and retain nothing.
TEST_F(CFTest, DictionaryWithoutCallbacksUsesAddresses) {
    Owned<CFStringRef> a(makeString("same")), b(makeString("same"));
    Owned<CFMutableDictionaryRef> d(CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr));
    // One object serves as both key and value, and still its count stays at 1.
    CFDictionarySetValue(d, a, a);
    EXPECT_EQ(CFDictionaryGetValue(d, b), nullptr);
    EXPECT_EQ(CFDictionaryGetValue(d, a), a.get());
    EXPECT_EQ(CFGetRetainCount(a), 1);
    CFDictionarySetValue(d, nullptr, b);  // a null key is a valid pointer key here
    EXPECT_EQ(CFDictionaryGetValue(d, nullptr), b.get());
}

// With the CFType callbacks a null key or value is refused, and so is a lookup by null: two sets
// and one get make the three records.
TEST_F(CFTest, DictionaryRefusesNullObjectsAndImmutableEdits) {
    Owned<CFMutableDictionaryRef> d(newDictionary());
    CFDictionarySetValue(d, nullptr, CFSTR("v"));
    CFDictionarySetValue(d, CFSTR("k"), nullptr);
    EXPECT_EQ(CFDictionaryGetValue(d, nullptr), nullptr);
    EXPECT_EQ(CFDictionaryGetCount(d), 0);
    EXPECT_EQ(CFTestTakeMisuses().size(), 3u);

    Owned<CFDictionaryRef> fixed(CFDictionaryCreateCopy(nullptr, d));
    CFDictionarySetValue(const_cast<CFMutableDictionaryRef>(fixed.get()), CFSTR("k"), CFSTR("v"));
    EXPECT_EQ(CFDictionaryGetCount(fixed), 0);
    const std::vector<std::string> misuses = CFTestTakeMisuses();
    ASSERT_EQ(misuses.size(), 1u);
    EXPECT_EQ(misuses[0], "CFDictionarySetValue: the dictionary is immutable");
}

// Containers nest: releasing the outer one releases everything inside.
TEST_F(CFTest, NestedContainersReleaseEverything) {
    Owned<CFStringRef> leaf(makeString("leaf"));
    {
        Owned<CFMutableDictionaryRef> outer(newDictionary());
        Owned<CFMutableArrayRef> inner(newArray());
        CFArrayAppendValue(inner, leaf);
        // inner now has two references, the variable's and the dictionary's. At the end of the
        // block the variable goes first, so it is the release of outer that destroys the inner
        // array and with it the reference to leaf.
        CFDictionarySetValue(outer, CFSTR("list"), inner);
        EXPECT_EQ(CFGetRetainCount(leaf), 2);
    }
    EXPECT_EQ(CFGetRetainCount(leaf), 1);
}
