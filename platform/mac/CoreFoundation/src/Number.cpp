// CFNumber (an integer up to 64 bits or a double) and CFBoolean.
#include <mac/CFNumber.h>
#include <mac/cf/CFObject.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Keeps each number as a 64-bit integer or a double, whichever its declared type calls for, along
// with that type. Creation widens the caller's value, and reading narrows it again to the
// requested type, telling through the result whether it survived unchanged. The integer helpers
// are chosen by byte size, so byteSize has to accept a type before they run. Comparison and
// equality share one exact ordering that also covers mixed integers and doubles. The two booleans
// are fixed global objects, exposed through constants.
bool isFloatType(CFNumberType t) {
    return t == kCFNumberFloat32Type || t == kCFNumberFloat64Type || t == kCFNumberFloatType ||
           t == kCFNumberDoubleType;
}

// Byte size of a number type on this system; 0 for an unknown type.
size_t byteSize(CFNumberType t) {
    // The C types use sizeof because widths such as that of long differ between systems. Callers
    // treat 0 as an unknown type and stop.
    switch (t) {
    case kCFNumberSInt8Type: return 1;
    case kCFNumberSInt16Type: return 2;
    case kCFNumberSInt32Type: return 4;
    case kCFNumberSInt64Type: return 8;
    case kCFNumberFloat32Type: return 4;
    case kCFNumberFloat64Type: return 8;
    case kCFNumberCharType: return sizeof(char);
    case kCFNumberShortType: return sizeof(short);
    case kCFNumberIntType: return sizeof(int);
    case kCFNumberLongType: return sizeof(long);
    case kCFNumberLongLongType: return sizeof(long long);
    case kCFNumberFloatType: return sizeof(float);
    case kCFNumberDoubleType: return sizeof(double);
    case kCFNumberCFIndexType: return sizeof(CFIndex);
    }
    return 0;
}

class Number : public cf::Object {
public:
    static CFTypeID staticTypeID() {
        static const CFTypeID id = cf::registerType("CFNumber");
        return id;
    }
    // The value's C++ type selects the constructor and thereby isFloat_. The field for the other
    // kind stays 0, so readers must check isFloat before calling integer or real.
    Number(CFNumberType type, SInt64 value) : cf::Object(staticTypeID()), type_(type), isFloat_(false), integer_(value) {}
    Number(CFNumberType type, double value) : cf::Object(staticTypeID()), type_(type), isFloat_(true), real_(value) {}

    CFNumberType type() const { return type_; }
    bool isFloat() const { return isFloat_; }
    SInt64 integer() const { return integer_; }
    double real() const { return real_; }

    CFComparisonResult compare(const Number& o) const {
        if (!isFloat_ && !o.isFloat_) {
            return integer_ < o.integer_ ? kCFCompareLessThan : integer_ > o.integer_ ? kCFCompareGreaterThan : kCFCompareEqualTo;
        }
        if (isFloat_ && o.isFloat_) {
            return order(real_, o.real_);
        }
        // A double against an integer: compare exactly, not through a rounded conversion.
        const bool flip = !isFloat_;
        // The comparison is always worked out as double against integer. When this object is the
        // integer, the result is negated at the end, which works because the three results are -1,
        // 0 and 1.
        const double d = flip ? o.real_ : real_;
        const SInt64 i = flip ? integer_ : o.integer_;
        CFComparisonResult r;
        // NaN sorts above integers, as order places it above other doubles. The range tests must
        // come before the cast to SInt64, which is undefined outside its range. 2 to the 63rd is
        // already too large, while its negative still fits, hence >= above and < below.
        if (std::isnan(d)) {
            r = kCFCompareGreaterThan;
        } else if (d >= 9223372036854775808.0) {
            r = kCFCompareGreaterThan;
        } else if (d < -9223372036854775808.0) {
            r = kCFCompareLessThan;
        } else {
            // Whole parts are compared as integers: 9007199254740992.0 is less than the integer
            // 9007199254740993, although converting that integer to double would make them equal.
            // Only when the whole parts match does the fraction decide, so 3.5 is greater than 3
            // and -3.5 is less than -3.
            const double whole = std::trunc(d);
            const SInt64 w = SInt64(whole);
            if (w != i) {
                r = w < i ? kCFCompareLessThan : kCFCompareGreaterThan;
            } else {
                r = order(d - whole, 0.0);
            }
        }
        return flip ? CFComparisonResult(-r) : r;
    }

    bool equals(const Object& other) const override { return compare(static_cast<const Number&>(other)) == kCFCompareEqualTo; }
    CFHashCode hash() const override {
        if (!isFloat_) {
            return CFHashCode(integer_);
        }
        // Equal numbers hash alike: integral doubles hash as the integer.
        if (std::trunc(real_) == real_ && std::fabs(real_) < 9.2e18) {
            return CFHashCode(SInt64(real_));
        }
        // A double with a fraction cannot equal an integer, so its bit pattern can serve as the
        // hash.
        CFHashCode h;
        std::memcpy(&h, &real_, sizeof h < sizeof real_ ? sizeof h : sizeof real_);
        return h;
    }
    std::string description() const override {
        char text[64];
        if (isFloat_) {
            // Seventeen significant digits are enough to read back the same double, at the price
            // of longer text: 0.1 prints as 0.10000000000000001.
            std::snprintf(text, sizeof text, "%.17g", real_);
        } else {
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(integer_));
        }
        return text;
    }

private:
    static CFComparisonResult order(double a, double b) {
        // All three comparisons are false when either side is NaN, so the lines after them are
        // reached only in that case.
        if (a < b) return kCFCompareLessThan;
        if (a > b) return kCFCompareGreaterThan;
        if (a == b) return kCFCompareEqualTo;
        // NaN sorts above everything and equals itself.
        const bool an = std::isnan(a), bn = std::isnan(b);
        return an == bn ? kCFCompareEqualTo : an ? kCFCompareGreaterThan : kCFCompareLessThan;
    }

    CFNumberType type_;
    bool isFloat_;
    SInt64 integer_ = 0;
    double real_ = 0;
};

template <class T>
SInt64 readInteger(const void* p) {
    T v;
    // Copying bytes avoids any demand on the alignment of the caller's pointer. The cast then
    // extends the sign, so the single byte 0xFF read as SInt8 becomes -1.
    std::memcpy(&v, p, sizeof v);
    return SInt64(v);
}

template <class T>
bool storeInteger(void* p, SInt64 value) {
    // A value out of range is clamped to the nearest limit and still stored, with false as the
    // answer. For SInt8, 300 stores 127 and -200 stores -128.
    const bool fits = value >= SInt64(std::numeric_limits<T>::min()) && value <= SInt64(std::numeric_limits<T>::max());
    const T v = fits ? T(value) : value < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    std::memcpy(p, &v, sizeof v);
    return fits;
}

template <class T>
bool storeIntegerFromReal(void* p, double value) {
    // The largest 64-bit integer is not representable as a double and rounds up to 2 to the 63rd,
    // so for that size hi itself is already out of range. For smaller types hi is exact, and
    // values below hi + 1 still truncate into range: 127.5 as SInt8 stores 127 and answers false.
    const double lo = double(std::numeric_limits<T>::min());
    const double hi = double(std::numeric_limits<T>::max());
    T v;
    bool exact;
    if (std::isnan(value)) {
        // NaN fails all range comparisons and would otherwise reach the cast, where converting it
        // to an integer is undefined.
        v = 0, exact = false;
    } else if (value < lo) {
        v = std::numeric_limits<T>::min(), exact = false;
    } else if (value >= hi + 1.0 || (sizeof(T) == 8 && value >= hi)) {
        v = std::numeric_limits<T>::max(), exact = false;
    } else {
        v = T(value);
        exact = double(v) == value;
    }
    std::memcpy(p, &v, sizeof v);
    return exact;
}

// Integer types by size (the C types all map onto the fixed-size ones).
SInt64 readIntegerOfSize(const void* p, size_t size) {
    // Sizes other than 1, 2 and 4 are taken as 8 bytes, so a size of 0 must be rejected before
    // this call.
    switch (size) {
    case 1: return readInteger<SInt8>(p);
    case 2: return readInteger<SInt16>(p);
    case 4: return readInteger<SInt32>(p);
    default: return readInteger<SInt64>(p);
    }
}

bool storeIntegerOfSize(void* p, size_t size, SInt64 value) {
    switch (size) {
    case 1: return storeInteger<SInt8>(p, value);
    case 2: return storeInteger<SInt16>(p, value);
    case 4: return storeInteger<SInt32>(p, value);
    default: return storeInteger<SInt64>(p, value);
    }
}

bool storeRealAsIntegerOfSize(void* p, size_t size, double value) {
    switch (size) {
    case 1: return storeIntegerFromReal<SInt8>(p, value);
    case 2: return storeIntegerFromReal<SInt16>(p, value);
    case 4: return storeIntegerFromReal<SInt32>(p, value);
    default: return storeIntegerFromReal<SInt64>(p, value);
    }
}

Number* from(CFNumberRef ref, const char* function) {
    return cf::cast<Number>(ref, function);
}

class BooleanObject : public cf::Object {
public:
    // The local static is set up on first call, so it is ready when gTrue is constructed during
    // static initialisation.
    static CFTypeID staticTypeID() {
        static const CFTypeID id = cf::registerType("CFBoolean");
        return id;
    }
    // The instances are global objects not made with new, so releasing a reference must not delete
    // them. They are constructed with the ProcessLifetime tag, unlike Number.
    explicit BooleanObject(bool value) : cf::Object(staticTypeID(), ProcessLifetime{}), value_(value) {}
    bool value() const { return value_; }
    CFHashCode hash() const override { return value_ ? 1 : 0; }
    std::string description() const override { return value_ ? "true" : "false"; }

private:
    bool value_;
};

BooleanObject gTrue(true);
BooleanObject gFalse(false);

}  // namespace

CFTypeID CFNumberGetTypeID(void) {
    return Number::staticTypeID();
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType theType, const void* valuePtr) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    const size_t size = byteSize(theType);
    if (size == 0 || !valuePtr) {
        cf::reportMisuse("CFNumberCreate", valuePtr ? "unknown number type" : "null value");
        return nullptr;
    }
    if (isFloatType(theType)) {
        double v;
        // Size alone separates the two floating formats. A float widens to double without loss, so
        // reading it back as a float gives the same value.
        if (size == sizeof(float)) {
            float f;
            std::memcpy(&f, valuePtr, sizeof f);
            v = f;
        } else {
            std::memcpy(&v, valuePtr, sizeof v);
        }
        return cf::toRef<CFNumberRef>(new Number(theType, v));
    }
    return cf::toRef<CFNumberRef>(new Number(theType, readIntegerOfSize(valuePtr, size)));
}

CFNumberType CFNumberGetType(CFNumberRef number) {
    Number* n = from(number, "CFNumberGetType");
    return n ? n->type() : CFNumberType(0);
}

CFIndex CFNumberGetByteSize(CFNumberRef number) {
    Number* n = from(number, "CFNumberGetByteSize");
    // This is the size of the type given at creation, not of the stored form: a number created as
    // SInt8 answers 1 though it is held in 64 bits.
    return n ? CFIndex(byteSize(n->type())) : 0;
}

Boolean CFNumberIsFloatType(CFNumberRef number) {
    Number* n = from(number, "CFNumberIsFloatType");
    return n && n->isFloat();
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr) {
    Number* n = from(number, "CFNumberGetValue");
    const size_t size = byteSize(theType);
    if (!n || size == 0 || !valuePtr) {
        if (n) {
            cf::reportMisuse("CFNumberGetValue", valuePtr ? "unknown number type" : "null output");
        }
        return false;
    }
    if (isFloatType(theType)) {
        const double v = n->isFloat() ? n->real() : double(n->integer());
        // An integer above 2 to the 53rd may round when converted, so it is converted back to
        // check. The bound comes first because the largest integers round up to 2 to the 63rd,
        // which cannot be cast back.
        bool exact = n->isFloat() || (v < 9223372036854775808.0 && SInt64(v) == n->integer());
        if (size == sizeof(float)) {
            const float f = float(v);
            // Narrowing must also keep the value: 0.5 passes, 0.1 held as a double does not. NaN
            // is accepted explicitly since it never compares equal. The rounded result is stored
            // even when the answer is false.
            exact = exact && (double(f) == v || std::isnan(v));
            std::memcpy(valuePtr, &f, sizeof f);
        } else {
            std::memcpy(valuePtr, &v, sizeof v);
        }
        return exact;
    }
    if (n->isFloat()) {
        return storeRealAsIntegerOfSize(valuePtr, size, n->real());
    }
    return storeIntegerOfSize(valuePtr, size, n->integer());
}

CFComparisonResult CFNumberCompare(CFNumberRef number, CFNumberRef otherNumber, void*) {
    Number* a = from(number, "CFNumberCompare");
    Number* b = from(otherNumber, "CFNumberCompare");
    // Equal is also the answer when either reference yields no number, so it does not prove that
    // two numbers were compared.
    return a && b ? a->compare(*b) : kCFCompareEqualTo;
}

const CFBooleanRef kCFBooleanTrue = cf::toRef<CFBooleanRef>(&gTrue);
const CFBooleanRef kCFBooleanFalse = cf::toRef<CFBooleanRef>(&gFalse);

CFTypeID CFBooleanGetTypeID(void) {
    return BooleanObject::staticTypeID();
}

Boolean CFBooleanGetValue(CFBooleanRef boolean) {
    BooleanObject* b = cf::cast<BooleanObject>(boolean, "CFBooleanGetValue");
    // False stands both for the false object and for a reference that yields no boolean.
    return b && b->value();
}
