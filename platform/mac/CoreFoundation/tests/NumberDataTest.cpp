// CFNumber, CFBoolean and CFData.
#include "CFTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// A number of the given type holding value (converted the way C converts).
CFNumberRef makeNumber(CFNumberType type, double value) {
    // Large enough for the widest case, 8 bytes. CFNumberCreate reads as many bytes as the type
    // has, so the value is first converted to exactly that type. It must lie in the type's range,
    // as C++ leaves an out-of-range conversion from floating point undefined.
    UInt8 storage[16];
    switch (type) {
    case kCFNumberSInt8Type: { SInt8 v = SInt8(value); std::memcpy(storage, &v, sizeof v); break; }
    case kCFNumberSInt16Type: { SInt16 v = SInt16(value); std::memcpy(storage, &v, sizeof v); break; }
    case kCFNumberSInt32Type: { SInt32 v = SInt32(value); std::memcpy(storage, &v, sizeof v); break; }
    case kCFNumberFloat32Type: { Float32 v = Float32(value); std::memcpy(storage, &v, sizeof v); break; }
    case kCFNumberFloat64Type: { Float64 v = value; std::memcpy(storage, &v, sizeof v); break; }
    // Any type without a case gives null. 64-bit integers have their own helper because a double
    // cannot carry all of them exactly.
    default: return nullptr;
    }
    return CFNumberCreate(nullptr, type, storage);
}

// Takes the integer directly, so values such as 2^53 + 1 reach the number without passing through
// a double.
CFNumberRef makeInt64(SInt64 value) {
    return CFNumberCreate(nullptr, kCFNumberSInt64Type, &value);
}

}  // namespace

// Reading a number as another type converts it, and says whether anything was lost.
TEST_F(CFTest, NumberConversionsReportLoss) {
    struct Case {
        const char* why;
        // A function rather than a finished number, so each one is created inside the loop and
        // owned there. The lambdas convert to this pointer type because they capture nothing.
        CFNumberRef (*make)();
        CFNumberType as;
        double expected;
        bool exact;
    };
    // A lossy read still writes a result. Integers out of range go to the nearest limit (300
    // becomes 127, -40000 becomes -32768), fractions are cut towards zero (2.5 becomes 2) and NaN
    // becomes 0. Reading 2^53 + 1 as a double gives 2^53, since doubles of that size are 2 apart.
    const Case cases[] = {
        {"int to smaller int", [] { return makeNumber(kCFNumberSInt32Type, 42); }, kCFNumberSInt8Type, 42, true},
        {"int too big for SInt8", [] { return makeNumber(kCFNumberSInt32Type, 300); }, kCFNumberSInt8Type, 127, false},
        {"negative to SInt16", [] { return makeNumber(kCFNumberSInt32Type, -40000); }, kCFNumberSInt16Type, -32768, false},
        {"SInt64 -1 to SInt32", [] { return makeInt64(-1); }, kCFNumberSInt32Type, -1, true},
        {"fraction to int", [] { return makeNumber(kCFNumberFloat64Type, 2.5); }, kCFNumberSInt32Type, 2, false},
        {"whole double to int", [] { return makeNumber(kCFNumberFloat64Type, 3.0); }, kCFNumberSInt32Type, 3, true},
        {"NaN to int", [] { return makeNumber(kCFNumberFloat64Type, NAN); }, kCFNumberSInt32Type, 0, false},
        {"huge double to SInt64", [] { return makeNumber(kCFNumberFloat64Type, 1e20); }, kCFNumberSInt64Type,
         double(std::numeric_limits<SInt64>::max()), false},
        {"2^53+1 to Float64", [] { return makeInt64((SInt64(1) << 53) + 1); }, kCFNumberFloat64Type, 9007199254740992.0, false},
        {"SInt64 max to Float64", [] { return makeInt64(std::numeric_limits<SInt64>::max()); }, kCFNumberFloat64Type,
         9223372036854775807.0, false},
        {"int to Float32", [] { return makeNumber(kCFNumberSInt32Type, 7); }, kCFNumberFloat32Type, 7, true},
        {"0.1 to Float32", [] { return makeNumber(kCFNumberFloat64Type, 0.1); }, kCFNumberFloat32Type, double(0.1f), false},
        {"Float32 to Float64", [] { return makeNumber(kCFNumberFloat32Type, 0.5); }, kCFNumberFloat64Type, 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Owned<CFNumberRef> n(c.make());
        ASSERT_TRUE(n);
        double got = 0;
        bool exact = false;
        // CFNumberGetValue writes as many bytes as the requested type has, so each case passes a
        // variable of exactly that type. The starting 99 is expected by no row, so a call that
        // wrote nothing would show.
        switch (c.as) {
        case kCFNumberSInt8Type: { SInt8 v = 99; exact = CFNumberGetValue(n, c.as, &v); got = v; break; }
        case kCFNumberSInt16Type: { SInt16 v = 99; exact = CFNumberGetValue(n, c.as, &v); got = v; break; }
        case kCFNumberSInt32Type: { SInt32 v = 99; exact = CFNumberGetValue(n, c.as, &v); got = v; break; }
        // The largest SInt64 rounds up to 2^63 as a double. The expected value went through the
        // same conversion, so the two still compare equal.
        case kCFNumberSInt64Type: { SInt64 v = 99; exact = CFNumberGetValue(n, c.as, &v); got = double(v); break; }
        case kCFNumberFloat32Type: { Float32 v = 99; exact = CFNumberGetValue(n, c.as, &v); got = v; break; }
        // Float64 is the only requested type in the table without a case of its own.
        default: { Float64 v = 99; exact = CFNumberGetValue(n, c.as, &v); got = v; break; }
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(exact, c.exact);
    }
}

// A number keeps the type it was made with; C types have this system's sizes.
TEST_F(CFTest, NumberKeepsItsType) {
    struct Case {
        CFNumberType type;
        CFIndex size;
        bool isFloat;
    };
    // Types that follow the C compiler take their size from sizeof, so the table holds where long
    // has 4 bytes as well as where it has 8.
    const Case cases[] = {
        {kCFNumberSInt8Type, 1, false},          {kCFNumberSInt16Type, 2, false},
        {kCFNumberSInt32Type, 4, false},         {kCFNumberSInt64Type, 8, false},
        {kCFNumberFloat32Type, 4, true},         {kCFNumberFloat64Type, 8, true},
        {kCFNumberCharType, 1, false},           {kCFNumberShortType, sizeof(short), false},
        {kCFNumberIntType, sizeof(int), false},  {kCFNumberLongType, sizeof(long), false},
        {kCFNumberLongLongType, 8, false},       {kCFNumberFloatType, 4, true},
        {kCFNumberDoubleType, 8, true},          {kCFNumberCFIndexType, sizeof(CFIndex), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Sixteen zero bytes cover every type in the table, so each creation reads inside the
        // buffer; zero is a valid value for all of them.
        UInt8 zero[16] = {};
        Owned<CFNumberRef> n(CFNumberCreate(nullptr, c.type, zero));
        // The type comes back under the name it was given: a number made as kCFNumberIntType does
        // not turn into kCFNumberSInt32Type, although both have the same size here.
        EXPECT_EQ(CFNumberGetType(n), c.type);
        EXPECT_EQ(CFNumberGetByteSize(n), c.size);
        // CFNumberIsFloatType returns a Boolean, which is an unsigned char; the cast makes it
        // comparable with the table's bool.
        EXPECT_EQ(bool(CFNumberIsFloatType(n)), c.isFloat);
    }
}

TEST_F(CFTest, NumbersCompareByValueAcrossTypes) {
    Owned<CFNumberRef> one(makeNumber(kCFNumberSInt8Type, 1));
    Owned<CFNumberRef> oneReal(makeNumber(kCFNumberFloat64Type, 1.0));
    Owned<CFNumberRef> oneAndHalf(makeNumber(kCFNumberFloat64Type, 1.5));
    Owned<CFNumberRef> big(makeInt64(std::numeric_limits<SInt64>::max()));
    Owned<CFNumberRef> bigReal(makeNumber(kCFNumberFloat64Type, 9223372036854775807.0));  // 2^63 exactly

    EXPECT_TRUE(CFEqual(one, oneReal));
    // Equal objects must have equal hashes, or a dictionary could not find an integer key through
    // an equal real one.
    EXPECT_EQ(CFHash(one), CFHash(oneReal));
    EXPECT_FALSE(CFEqual(one, oneAndHalf));
    EXPECT_EQ(CFNumberCompare(one, oneAndHalf, nullptr), kCFCompareLessThan);
    EXPECT_EQ(CFNumberCompare(oneAndHalf, one, nullptr), kCFCompareGreaterThan);
    // 2^63 - 1 is below 2^63, although both round to the same double.
    EXPECT_EQ(CFNumberCompare(big, bigReal, nullptr), kCFCompareLessThan);
    // Equality must agree with the ordering above, which it would not if both sides were first
    // converted to double.
    EXPECT_FALSE(CFEqual(big, bigReal));
}

TEST_F(CFTest, NumberRefusesUnknownTypesAndNullValues) {
    const int v = 1;
    EXPECT_EQ(CFNumberCreate(nullptr, CFNumberType(99), &v), nullptr);
    EXPECT_EQ(CFNumberCreate(nullptr, kCFNumberIntType, nullptr), nullptr);
    Owned<CFNumberRef> n(CFNumberCreate(nullptr, kCFNumberIntType, &v));
    int out = 5;
    // Unlike a lossy conversion, which returns false but still writes, a refused read leaves the
    // output alone: out keeps its 5.
    EXPECT_FALSE(CFNumberGetValue(n, CFNumberType(0), &out));
    EXPECT_EQ(out, 5);
    // One record for each refusal: creation with an unknown type, creation from a null pointer,
    // and reading as an unknown type.
    EXPECT_EQ(CFTestTakeMisuses().size(), 3u);
}

// The two booleans live for the process and are the only ones.
TEST_F(CFTest, Booleans) {
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
    EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
    EXPECT_EQ(CFGetTypeID(kCFBooleanTrue), CFBooleanGetTypeID());
    EXPECT_FALSE(CFEqual(kCFBooleanTrue, kCFBooleanFalse));
    const long live = CFTestGetLiveObjectCount();
    // Two releases without a matching retain. They neither destroy the constant nor enter the
    // record, since the single misuse counted at the end comes from the mistyped call below.
    CFRelease(kCFBooleanTrue);
    CFRelease(kCFBooleanTrue);
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
    EXPECT_EQ(CFTestGetLiveObjectCount(), live);

    const int one = 1;
    Owned<CFNumberRef> n(CFNumberCreate(nullptr, kCFNumberIntType, &one));
    // A number and a boolean differ in type, so 1 does not equal true even though numbers of
    // different types can equal each other.
    EXPECT_FALSE(CFEqual(n, kCFBooleanTrue));
    // The cast hands over a number as a boolean. The answer is the neutral false, although the
    // number is not zero, and the call is recorded.
    EXPECT_FALSE(CFBooleanGetValue(reinterpret_cast<CFBooleanRef>(n.get())));
    EXPECT_EQ(CFTestTakeMisuses().size(), 1u);
}

// Data copies what it is made from; mutable data grows, shrinks and zero-fills.
TEST_F(CFTest, DataCopiesAndEdits) {
    UInt8 source[] = {1, 2, 3, 4};
    Owned<CFDataRef> d(CFDataCreate(nullptr, source, 4));
    // Changes the source after creation to show that the data has its own bytes. The 9 stays in
    // source and is used again by the replacement further down.
    source[0] = 9;
    EXPECT_EQ(CFDataGetBytePtr(d)[0], 1);

    Owned<CFMutableDataRef> m(CFDataCreateMutableCopy(nullptr, 0, d));
    // The bytes to append lie in the buffer that is about to grow and may move, so they must
    // survive the growth. The result is 1 2 3 4 1 2, and the new length of 8 then adds two zeros.
    CFDataAppendBytes(m, CFDataGetBytePtr(m), 2);  // from itself
    CFDataSetLength(m, 8);
    EXPECT_EQ(std::vector<UInt8>(CFDataGetBytePtr(m), CFDataGetBytePtr(m) + 8),
              (std::vector<UInt8>{1, 2, 3, 4, 1, 2, 0, 0}));
    // The replacement may differ in length from the range. Bytes 2 3 at index 1 give way to 9 2 3,
    // making 1 9 2 3 4 1 2 0 0; deleting three bytes from index 5 leaves 1 9 2 3 4 0.
    CFDataReplaceBytes(m, CFRangeMake(1, 2), source, 3);
    CFDataDeleteBytes(m, CFRangeMake(5, 3));
    EXPECT_EQ(std::vector<UInt8>(CFDataGetBytePtr(m), CFDataGetBytePtr(m) + CFDataGetLength(m)),
              (std::vector<UInt8>{1, 9, 2, 3, 4, 0}));
    CFDataIncreaseLength(m, 2);
    EXPECT_EQ(CFDataGetLength(m), 8);
    // Index 7 is the last byte after the increase from 6 to 8. The pointer is fetched anew because
    // a change of length may move the storage.
    CFDataGetMutableBytePtr(m)[7] = 7;

    UInt8 out[4] = {0xCD, 0xCD, 0xCD, 0xCD};
    // Copies only the two bytes of the range, 0 and 7; the markers after them show that nothing
    // more is written.
    CFDataGetBytes(m, CFRangeMake(6, 2), out);
    EXPECT_EQ(std::vector<UInt8>(out, out + 4), (std::vector<UInt8>{0, 7, 0xCD, 0xCD}));

    // Immutable and mutable data with the same bytes are equal and hash alike.
    Owned<CFDataRef> same(CFDataCreate(nullptr, CFDataGetBytePtr(m), CFDataGetLength(m)));
    EXPECT_TRUE(CFEqual(same, m));
    EXPECT_EQ(CFHash(same), CFHash(m));
}

TEST_F(CFTest, DataRefusesBadRangesAndImmutableEdits) {
    const UInt8 bytes[] = {1, 2, 3};
    Owned<CFDataRef> d(CFDataCreate(nullptr, bytes, 3));
    UInt8 out[4] = {0xCD, 0xCD, 0xCD, 0xCD};
    // The range ends at 4, past the length of 3. The call copies nothing at all, not even the one
    // byte that exists at index 2.
    CFDataGetBytes(d, CFRangeMake(2, 2), out);
    EXPECT_EQ(out[0], 0xCD);
    EXPECT_EQ(CFDataGetMutableBytePtr(const_cast<CFMutableDataRef>(d.get())), nullptr);
    CFDataSetLength(const_cast<CFMutableDataRef>(d.get()), 0);
    EXPECT_EQ(CFDataGetLength(d), 3);
    // A null pointer with a length above zero has no bytes to copy, so no data is made. This is
    // the fourth refusal, after the bad range and the two edits of immutable data.
    EXPECT_EQ(CFDataCreate(nullptr, nullptr, 2), nullptr);
    EXPECT_EQ(CFTestTakeMisuses().size(), 4u);
}

// Bytes handed over without copy are freed by the data unless the deallocator is kCFAllocatorNull.
TEST_F(CFTest, DataNoCopyOwnership) {
    UInt8* heap = static_cast<UInt8*>(std::malloc(3));
    std::memcpy(heap, "abc", 3);
    // From here the data owns the malloc block and frees it on destruction, so the test must not
    // call free itself.
    Owned<CFDataRef> owned(CFDataCreateWithBytesNoCopy(nullptr, heap, 3, kCFAllocatorDefault));
    EXPECT_EQ(CFDataGetLength(owned), 3);
    const UInt8 stack[] = {1};
    // kCFAllocatorNull frees nothing, so the array must outlive the data. It does, because it is
    // declared first and locals are destroyed in reverse order.
    Owned<CFDataRef> borrowed(CFDataCreateWithBytesNoCopy(nullptr, stack, 1, kCFAllocatorNull));
    EXPECT_EQ(CFDataGetBytePtr(borrowed)[0], 1);
}
