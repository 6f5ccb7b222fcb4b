// The host's records behind the SDK's opaque value classes.
#pragma once

#include <string>
#include <vector>

#include "fmx/FMXCalls.h"

namespace fmsdk {

struct TextValue {
    std::u16string units;
};

struct NumberValue {
    double value = 0;
    int32_t precision = fmx::kDefaultPrecision;
};

struct LocaleValue {
    int32_t type = fmx::kLocale_System;
};

struct BinaryValue {
    std::vector<uint8_t> bytes;
};

// A data value keeps its text and number forms in step; binary data stands alone.
struct DataValue {
    int32_t type = fmx::kDTInvalid;
    TextValue text;
    NumberValue number;
    LocaleValue locale;
    BinaryValue binary;
};

struct VectValue {
    std::vector<DataValue*> items;
    ~VectValue();
};

struct QuadValue {
    uint32_t code = 0;
};

// Views of the opaque SDK classes as the records they are.
template <typename Record, typename Opaque>
Record& As(Opaque& o)
{
    return *reinterpret_cast<Record*>(&o);
}
template <typename Record, typename Opaque>
const Record& As(const Opaque& o)
{
    return *reinterpret_cast<const Record*>(&o);
}
template <typename Opaque, typename Record>
Opaque* Out(Record* r)
{
    return reinterpret_cast<Opaque*>(r);
}

// Text form of a number: the shortest general form at the number's precision.
std::u16string FormatNumber(const NumberValue& n);
// Number read from the start of a text; 0 when it holds none.
double ParseNumber(const std::u16string& units);

}  // namespace fmsdk
