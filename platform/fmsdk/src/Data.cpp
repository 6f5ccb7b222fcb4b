// Data values, binary data and data vectors.
#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "Guard.h"
#include "Values.h"

using namespace fmsdk;
using fmx::ErrorRecord;

namespace fmsdk {

// Backs the flat C calls for data values, binary data and data vectors. Each call runs its body
// through Guarded, which resets the error record and turns anything raised into a code plus a
// fallback result. A data value holds text, number, binary and locale side by side, and the
// setters keep the first three in step, so the getters convert nothing and return pointers into
// the value itself. A vector owns heap copies of the values pushed into it and frees them on
// clearing or destruction, which ends the life of pointers obtained from its elements.
VectValue::~VectValue()
{
    for (DataValue* d : items)
        delete d;
}

}  // namespace fmsdk

namespace {

// The types FM_Data_SetAsNumber accepts; dates, times and booleans count because they are stored
// as numbers too.
bool IsNumeric(int32_t type)
{
    return type == fmx::kDTNumber || type == fmx::kDTDate || type == fmx::kDTTime || type == fmx::kDTTimeStamp ||
           type == fmx::kDTBoolean;
}

const DataValue& ElementAt(const fmx::DataVect& vect, uint32_t index)
{
    const auto& items = As<VectValue>(vect).items;
    // An index equal to the size is refused as well, so an empty vector has no valid index. The
    // exception reaches the caller as kUnknown, through Guarded's catch-all.
    if (index >= items.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return *items[index];
}

}  // namespace

extern "C" {

fmx::Data* FM_Data_Constructor1(ErrorRecord& err)
{
    return Guarded(err, (fmx::Data*)nullptr, [] { return Out<fmx::Data>(new DataValue); });
}

void FM_Data_Delete(fmx::Data* data, ErrorRecord& err)
{
    Guarded(err, [&] { delete reinterpret_cast<DataValue*>(data); });
}

// The locale and the number's precision survive a clear. The type is stored as passed, without a
// check.
void FM_Data_Clear(fmx::Data& data, int32_t nativeType, ErrorRecord& err)
{
    Guarded(err, [&] {
        auto& d = As<DataValue>(data);
        d.text.units.clear();
        d.number.value = 0;
        d.binary.bytes.clear();
        d.type = nativeType;
    });
}

// A failure answers true, the fallback, so err has to be read to tell it from a value that really
// is empty.
bool FM_Data_IsEmpty(const fmx::Data& data, ErrorRecord& err)
{
    return Guarded(err, true, [&] {
        const auto& d = As<DataValue>(data);
        // Only binary values are judged by their bytes. A number goes by its text, so a stored 0,
        // whose text is "0", is not empty.
        return d.type == fmx::kDTBinary ? d.binary.bytes.empty() : d.text.units.empty();
    });
}

bool FM_Data_GetAsBoolean(const fmx::Data& data, ErrorRecord& err)
{
    return Guarded(err, false, [&] {
        const auto& d = As<DataValue>(data);
        // The number decides and text without a numeric start parses to 0: "5" gives true, while
        // "abc" and "0" give false.
        return !d.text.units.empty() && d.number.value != 0;
    });
}

int32_t FM_Data_GetNativeType(const fmx::Data& data, ErrorRecord& err)
{
    return Guarded(err, 0, [&] { return As<DataValue>(data).type; });
}

const fmx::Locale* FM_Data_GetLocale(const fmx::Data& data, ErrorRecord& err)
{
    return Guarded(err, (const fmx::Locale*)nullptr, [&] {
        return reinterpret_cast<const fmx::Locale*>(&As<DataValue>(data).locale);
    });
}

// The pointer refers to the text inside the data value, so it must not outlive that value, and a
// later setter or clear changes what it shows.
const fmx::Text* FM_Data_GetAsText(const fmx::Data& data, ErrorRecord& err)
{
    return Guarded(err, (const fmx::Text*)nullptr, [&] {
        return reinterpret_cast<const fmx::Text*>(&As<DataValue>(data).text);
    });
}

// No parsing happens here, since FM_Data_SetAsText has already derived the number from the text.
const fmx::FixPt* FM_Data_GetAsNumber(const fmx::Data& data, ErrorRecord& err)
{
    return Guarded(err, (const fmx::FixPt*)nullptr, [&] {
        return reinterpret_cast<const fmx::FixPt*>(&As<DataValue>(data).number);
    });
}

// After a text or number has been set this is an empty binary, not null, because those setters
// clear the bytes.
const fmx::BinaryData* FM_Data_GetBinaryData(const fmx::Data& data, ErrorRecord& err)
{
    return Guarded(err, (const fmx::BinaryData*)nullptr, [&] {
        return reinterpret_cast<const fmx::BinaryData*>(&As<DataValue>(data).binary);
    });
}

void FM_Data_SetAsText(fmx::Data& data, const fmx::Text& text, const fmx::Locale& locale, int32_t nativeType,
                       ErrorRecord& err)
{
    Guarded(err, [&] {
        auto& d = As<DataValue>(data);
        std::u16string units = As<TextValue>(text).units;  // the text may be this value's own
        d.locale = As<LocaleValue>(locale);
        d.text.units = std::move(units);
        // Parses the stored text, as the local string has been moved from by now. "12abc" gives 12
        // and "abc" gives 0. The number's precision stays what it was.
        d.number.value = ParseNumber(d.text.units);
        d.binary.bytes.clear();
        d.type = nativeType;
    });
}

void FM_Data_SetAsNumber(fmx::Data& data, const fmx::FixPt& number, int32_t nativeType, ErrorRecord& err)
{
    Guarded(err, [&] {
        // Checked before anything is written, so a refused type leaves the value as it was and is
        // reported as kUnknown.
        if (!IsNumeric(nativeType))
            throw std::invalid_argument("not a numeric type");
        auto& d = As<DataValue>(data);
        // Copies the precision along with the value; FormatNumber needs both to build the text on
        // the next line.
        d.number = As<NumberValue>(number);
        d.text.units = FormatNumber(d.number);
        d.binary.bytes.clear();
        d.type = nativeType;
    });
}

void FM_Data_SetBinaryData(fmx::Data& data, const fmx::BinaryData& binary, ErrorRecord& err)
{
    Guarded(err, [&] {
        auto& d = As<DataValue>(data);
        // Copied before the fields are reset, so a binary that belongs to this same value can be
        // passed in.
        std::vector<uint8_t> bytes = As<BinaryValue>(binary).bytes;
        d.text.units.clear();
        d.number.value = 0;
        d.binary.bytes = std::move(bytes);
        d.type = fmx::kDTBinary;
    });
}

fmx::BinaryData* FM_BinaryData_Constructor1(ErrorRecord& err)
{
    return Guarded(err, (fmx::BinaryData*)nullptr, [] { return Out<fmx::BinaryData>(new BinaryValue); });
}

void FM_BinaryData_Delete(fmx::BinaryData* binary, ErrorRecord& err)
{
    Guarded(err, [&] { delete reinterpret_cast<BinaryValue*>(binary); });
}

uint32_t FM_BinaryData_GetSize(const fmx::BinaryData& binary, ErrorRecord& err)
{
    return Guarded(err, 0u, [&] { return uint32_t(As<BinaryValue>(binary).bytes.size()); });
}

void FM_BinaryData_GetBytes(const fmx::BinaryData& binary, void* buffer, uint32_t capacity, ErrorRecord& err)
{
    Guarded(err, [&] {
        const auto& bytes = As<BinaryValue>(binary).bytes;
        // Copies the smaller of the two sizes: a capacity of 10 with 4 stored bytes writes 4 and
        // leaves the other 6 untouched. Use FM_BinaryData_GetSize to size the buffer.
        size_t n = std::min<size_t>(capacity, bytes.size());
        if (n)
            Require(buffer);
        std::memcpy(buffer, bytes.data(), n);
    });
}

void FM_BinaryData_Assign(fmx::BinaryData& binary, const void* bytes, uint32_t length, ErrorRecord& err)
{
    Guarded(err, [&] {
        if (length)
            Require(bytes);
        auto p = static_cast<const uint8_t*>(bytes);
        // Replaces the old content rather than appending; a length of 0 empties the binary.
        As<BinaryValue>(binary).bytes.assign(p, p + length);
    });
}

fmx::DataVect* FM_DataVect_Constructor1(ErrorRecord& err)
{
    return Guarded(err, (fmx::DataVect*)nullptr, [] { return Out<fmx::DataVect>(new VectValue); });
}

void FM_DataVect_Delete(fmx::DataVect* vect, ErrorRecord& err)
{
    // The destructor of VectValue frees the elements too, so the caller must not delete them
    // separately.
    Guarded(err, [&] { delete reinterpret_cast<VectValue*>(vect); });
}

uint32_t FM_DataVect_Size(const fmx::DataVect& vect, ErrorRecord& err)
{
    return Guarded(err, 0u, [&] { return uint32_t(As<VectValue>(vect).items.size()); });
}

// The element stays owned by the vector. The pointer survives later pushes, because the vector
// stores pointers and the elements themselves do not move, but not a clear or delete.
const fmx::Data* FM_DataVect_At(const fmx::DataVect& vect, uint32_t index, ErrorRecord& err)
{
    return Guarded(err, (const fmx::Data*)nullptr, [&] {
        return reinterpret_cast<const fmx::Data*>(&ElementAt(vect, index));
    });
}

const fmx::Text* FM_DataVect_AtAsText(const fmx::DataVect& vect, uint32_t index, ErrorRecord& err)
{
    return Guarded(err, (const fmx::Text*)nullptr, [&] {
        return reinterpret_cast<const fmx::Text*>(&ElementAt(vect, index).text);
    });
}

const fmx::FixPt* FM_DataVect_AtAsNumber(const fmx::DataVect& vect, uint32_t index, ErrorRecord& err)
{
    return Guarded(err, (const fmx::FixPt*)nullptr, [&] {
        return reinterpret_cast<const fmx::FixPt*>(&ElementAt(vect, index).number);
    });
}

void FM_DataVect_PushBack(fmx::DataVect& vect, const fmx::Data& data, ErrorRecord& err)
{
    Guarded(err, [&] {
        // The vector gets its own copy, so the caller keeps ownership of the data passed in.
        auto copy = std::make_unique<DataValue>(As<DataValue>(data));
        As<VectValue>(vect).items.push_back(copy.get());
        // Ownership is given up only after the push succeeded. If push_back throws, the unique_ptr
        // still frees the copy.
        copy.release();
    });
}

void FM_DataVect_Clear(fmx::DataVect& vect, ErrorRecord& err)
{
    Guarded(err, [&] {
        auto& items = As<VectValue>(vect).items;
        for (DataValue* d : items)
            delete d;
        // Drops the pointers just freed; left in place, they would be deleted again by the
        // destructor.
        items.clear();
    });
}

}  // extern "C"
