/*
 * Does arithmetic and comparison on whole-second time points and fractional-second differences,
 * turning results out of range into an invalid marker. Each TimeDiff operation passes its result
 * through Validated, while DateTime computes in a wider type and checks the range before
 * narrowing. An invalid left operand stays invalid through the compound operators. Comparisons
 * with an invalid operand throw or return the marker, as the caller chooses.
 */
#include "corvid/DateTime.h"

#include <cmath>
#include <stdexcept>

namespace __Corvid__ {

namespace {

const double kUnitFactors[] = {1.0, 60.0, 3600.0, 86400.0, 604800.0};

double Incomparable(bool throwIfInvalid)
{
    if (throwIfInvalid)
        throw std::runtime_error("incomparable objects");
    return TimeDiff::kInvalid;
}

} // namespace

double TimeDiff::Validated(double seconds)
{
    // NaN needs its own test because both range comparisons are false for it.
    if (std::isnan(seconds) || seconds < -kMaxSeconds || seconds > kMaxSeconds)
        return kInvalid;
    return seconds;
}

TimeDiff& TimeDiff::Assign(double value, int32_t unit)
{
    if (unit < kSeconds || unit > kWeeks)
        throw std::invalid_argument("invalid unit type");
    fSeconds = Validated(value);
    // The unit indexes kUnitFactors: a value of 2 with index 2 becomes 2 * 3600 = 7200 seconds.
    // The product is validated again because scaling can leave the range.
    if (IsValid() && unit != kSeconds)
        fSeconds = Validated(fSeconds * kUnitFactors[unit]);
    return *this;
}

TimeDiff& TimeDiff::operator+=(double v)
{
    // Skipping invalid values keeps the marker out of the sum, where it could pass for a real
    // number of seconds.
    if (IsValid())
        fSeconds = Validated(fSeconds + v);
    return *this;
}

TimeDiff& TimeDiff::operator-=(double v)
{
    if (IsValid())
        fSeconds = Validated(fSeconds - v);
    return *this;
}

TimeDiff& TimeDiff::operator*=(double v)
{
    if (IsValid())
        fSeconds = Validated(fSeconds * v);
    return *this;
}

TimeDiff& TimeDiff::operator/=(double v)
{
    if (IsValid())
        fSeconds = Validated(fSeconds / v);
    return *this;
}

double TimeDiff::Compare(const TimeDiff& x, const TimeDiff& v, uint32_t tolerance, bool throwIfInvalid)
{
    if (!x.IsValid() || !v.IsValid())
        return Incomparable(throwIfInvalid);
    double diff = x.fSeconds - v.fSeconds;
    // With 10.5 and 8, a tolerance of 3 gives 0 and a tolerance of 2 gives 2.5.
    if (tolerance == kAnyTolerance || diff == 0 || std::fabs(diff) <= tolerance)
        return 0;
    return diff;
}

bool TimeDiff::IsClose(const TimeDiff& x, const TimeDiff& v, uint32_t tolerance)
{
    // Two invalid differences count as close, one invalid and one valid do not.
    if (x.IsValid() != v.IsValid())
        return false;
    return !x.IsValid() || std::fabs(x.fSeconds - v.fSeconds) <= tolerance;
}

TimeDiff DateTime::Difference(const DateTime& a, const DateTime& b, uint32_t tolerance, bool throwIfInvalid)
{
    if (!a.IsValid() || !b.IsValid())
        return TimeDiff(Incomparable(throwIfInvalid));
    // Widened first, since two 32-bit times far apart can differ by more than 32 bits hold.
    int64_t diff = int64_t(a.fSeconds) - b.fSeconds;
    if ((diff < 0 ? -diff : diff) <= int64_t(tolerance))
        return TimeDiff(0);
    return TimeDiff(double(diff));
}

bool DateTime::IsClose(const DateTime& a, const DateTime& b, uint32_t tolerance)
{
    if (a.IsValid() != b.IsValid())
        return false;
    if (!a.IsValid())
        return true;
    int64_t diff = int64_t(a.fSeconds) - b.fSeconds;
    return (diff < 0 ? -diff : diff) <= int64_t(tolerance);
}

DateTime& DateTime::operator+=(const TimeDiff& d)
{
    if (!d.IsValid())
        throw std::invalid_argument("invalid time difference");
    if (IsValid()) {
        // The sum is cut toward zero after adding: 100 plus -0.5 is 99.5, stored as 99.
        double sum = std::trunc(double(fSeconds) + d.Seconds());
        fSeconds = IsInRange(int64_t(sum)) ? int32_t(sum) : kInvalid;
    }
    return *this;
}

DateTime& DateTime::operator-=(const TimeDiff& d)
{
    if (!d.IsValid())
        throw std::invalid_argument("invalid time difference");
    return *this += TimeDiff(-d.Seconds());
}

} // namespace __Corvid__
