#include "rtl/Rounding.h"

#include <climits>
#include <cmath>

namespace {

// A whole-numbered double in int64_t, saturating. 2^63 is exactly representable;
// every double below it that is whole fits.
int64_t Saturate(double whole)
{
    if (std::isnan(whole))
        return 0;
    if (whole >= 9223372036854775808.0)
        return INT64_MAX;
    if (whole < -9223372036854775808.0)
        return INT64_MIN;
    return int64_t(whole);
}

} // namespace

int64_t Round(double value)
{
    // Worked out directly: nearbyint would depend on the current rounding mode.
    const double floor = std::floor(value);
    const double diff = value - floor;
    double result = floor;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0))
        result = floor + 1.0;
    return Saturate(result);
}

int RoundToInt(double value)
{
    return ClampToInt(Round(value));
}

int64_t RoundHalfAwayFromZero(double value)
{
    return Saturate(std::round(value));
}

int64_t Trunc(double value)
{
    return Saturate(std::trunc(value));
}

int64_t Ceil(double value)
{
    return Saturate(std::ceil(value));
}

int64_t Floor(double value)
{
    return Saturate(std::floor(value));
}

int ClampToInt(int64_t value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}
