// Points in time (whole seconds since 1970 UTC) and spans of time (seconds), each with an
// explicit invalid value; results outside the valid range become invalid instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>

namespace __Corvid__ {

class TimeDiff {
public:
    enum Unit : int32_t { kSeconds = 0, kMinutes = 1, kHours = 2, kDays = 3, kWeeks = 4 };
    static constexpr double kMaxSeconds = 2147454847.0;
    static constexpr double kInvalid = std::numeric_limits<double>::infinity();
    static constexpr uint32_t kAnyTolerance = 0xFFFFFFFFu;

    TimeDiff() : fSeconds(0) {}
    // Throws std::invalid_argument "invalid unit type" for a unit of 5 or more.
    TimeDiff(double value, int32_t unit = kSeconds) { Assign(value, unit); }
    TimeDiff& Assign(double value, int32_t unit = kSeconds);

    bool IsValid() const { return fSeconds != kInvalid; }
    double Seconds() const { return fSeconds; }

    TimeDiff& operator+=(double v);
    TimeDiff& operator-=(double v);
    TimeDiff& operator*=(double v);
    TimeDiff& operator/=(double v);

    // x - v, or 0 when they are within tolerance seconds (or the tolerance is kAnyTolerance);
    // with either invalid: throws "incomparable objects" when asked, else answers kInvalid.
    static double Compare(const TimeDiff& x, const TimeDiff& v, uint32_t tolerance, bool throwIfInvalid);
    // True when both are invalid or both valid and within tolerance seconds.
    static bool IsClose(const TimeDiff& x, const TimeDiff& v, uint32_t tolerance);

private:
    static double Validated(double seconds);
    double fSeconds;
};

class DateTime {
public:
    static constexpr int32_t kInvalid = -1;
    static constexpr int32_t kMinimum = 0;
    static constexpr int32_t kMaximum = 2147454847;

    DateTime() : fSeconds(kInvalid) {}
    DateTime(int64_t seconds) : fSeconds(IsInRange(seconds) ? int32_t(seconds) : kInvalid) {}

    // The system clock; kInvalid outside the valid range.
    static DateTime Now();

    bool IsValid() const { return fSeconds != kInvalid; }
    int32_t Seconds() const { return fSeconds; }
    static bool IsInRange(int64_t seconds) { return seconds >= kMinimum && seconds <= kMaximum; }

    // a - b, or 0 within tolerance; with either invalid: throws "incomparable objects" when
    // asked, else the invalid TimeDiff.
    static TimeDiff Difference(const DateTime& a, const DateTime& b, uint32_t tolerance, bool throwIfInvalid);
    static bool IsClose(const DateTime& a, const DateTime& b, uint32_t tolerance);

    // Earlier by more than one second; throws for invalid operands.
    friend bool operator<(const DateTime& a, const DateTime& b) { return Difference(a, b, 1, true).Seconds() < 0; }
    friend bool operator>=(const DateTime& a, const DateTime& b) { return !(a < b); }
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.fSeconds == b.fSeconds; }

    // Throws std::invalid_argument "invalid time difference" for an invalid d.
    DateTime& operator+=(const TimeDiff& d);
    DateTime& operator-=(const TimeDiff& d);
    friend DateTime operator+(DateTime a, const TimeDiff& d) { return a += d; }
    friend DateTime operator-(DateTime a, const TimeDiff& d) { return a -= d; }

private:
    int32_t fSeconds;
};

} // namespace __Corvid__
