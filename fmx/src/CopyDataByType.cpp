/*
 * Copies a host value by reading the source's native type, then using the getter and setter pair
 * that suits it. Failures become return codes instead of exceptions, and each one tries to clear
 * the destination first.
 */
#include "fmx/FMX.h"
#include "fmx/Plugin.h"

namespace fmx {

namespace {

void CopyByType(const Data& source, Data& destination, int32_t type)
{
    switch (type) {
    case kDTText:
        destination.SetAsText(source.GetAsText(), source.GetLocale());
        break;
    case kDTNumber:
    case kDTDate:
    case kDTTime:
    case kDTTimeStamp:
        destination.SetAsNumber(source.GetAsNumber(), type);
        break;
    case kDTBinary:
        destination.SetBinaryData(source.GetBinaryData());
        break;
    // A boolean is stored as the number 1 or 0, so the copy no longer has the boolean type.
    case kDTBoolean: {
        FixPtAutoPtr value(source.GetAsBoolean() ? 1 : 0, kDefaultPrecision);
        destination.SetAsNumber(*value, kDTNumber);
        break;
    }
    }
}

// Runs inside catch handlers, so an error from Clear is swallowed to keep the code being returned.
void ClearQuietly(Data& data)
{
    try {
        data.Clear();
    } catch (...) {
    }
}

}  // namespace

int32_t CopyDataByType(const Data& source, Data& destination)
{
    try {
        int32_t type = source.GetNativeType();
        if (type <= kDTInvalid || type > kDTBoolean) {
            ClearQuietly(destination);
            return 9;
        }
        CopyByType(source, destination, type);
        return 0;
    } catch (const Exception& e) {
        // Every failure answers non-zero, also one whose code says "no error".
        ClearQuietly(destination);
        return e.Code() == ErrorRecord::kUnknown ? 2 : 1;
    } catch (...) {
        ClearQuietly(destination);
        return 1;
    }
}

}  // namespace fmx
