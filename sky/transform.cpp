#include "transform.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace orvenda {

namespace {

constexpr double kTwoPi = 2 * piValue;
constexpr double kHalfPi = piValue / 2;

// Picture twips -> plane coordinates, in double precision throughout. Shared by
// the float entry point and by the inverse.
PlanePoint PlaneFromPicture(const ChartCalibration& cal, double x, double y) {
    const double xMm = (x - cal.originX) / cal.unitsPerMmX;
    if (cal.rotated) {
        const double yMm = (y - cal.originY) / cal.unitsPerMmY;
        return {(yMm - chartCentreY) / planeScale, (xMm - chartCentreX) / planeScale};
    }
    const double yMm = (cal.originY - y) / cal.unitsPerMmY;
    return {(xMm - chartCentreX) / planeScale, (yMm - chartCentreY) / planeScale};
}

// The exact inverse of PlaneFromPicture (the step is linear).
PicturePosition PictureFromPlane(const ChartCalibration& cal, PlanePoint plane) {
    if (cal.rotated) {
        const double xMm = plane.Y * planeScale + chartCentreX;
        const double yMm = plane.X * planeScale + chartCentreY;
        return {xMm * cal.unitsPerMmX + cal.originX, yMm * cal.unitsPerMmY + cal.originY};
    }
    const double xMm = plane.X * planeScale + chartCentreX;
    const double yMm = plane.Y * planeScale + chartCentreY;
    return {xMm * cal.unitsPerMmX + cal.originX, cal.originY - yMm * cal.unitsPerMmY};
}

// Sky position in radians (right ascension in [0, 2*pi]) before conversion to
// degrees.
struct SkyRadians {
    double ra;
    double dec;
};

std::optional<SkyRadians> SkyRadiansFromPlane(const ChartCalibration& cal, PlanePoint plane) {
    const double s = cal.sinCentreDec;
    const double c = cal.cosCentreDec;
    const double X = plane.X;
    const double Y = plane.Y;

    const double r = std::sqrt((1 + X * X) + Y * Y);
    const double sinDec = (s + c * Y) / r;
    const double p = (-X) / r;
    const double q = (c - s * Y) / r;

    const double cosDecSquared = 1 - sinDec * sinDec;
    if (q == 0 || !(cosDecSquared > 0)) {
        return std::nullopt;
    }
    const double dec = std::atan(sinDec / std::sqrt(cosDecSquared));

    // atan(p / q) and these quadrant fixes, not atan2: they reproduce the
    // readings of the charts' stored sessions to the hundredth, including 360
    // rather than 0 on the seam.
    double d = std::atan(p / q);
    if (d < 0) {
        d = d + kTwoPi;
    }
    if (p >= 0) {
        if (q < 0) {
            if (d > piValue) {
                d = d - piValue;
            }
            if (d < kHalfPi) {
                d = d + piValue;
            }
        }
    } else if (q < 0) {
        d = d + piValue;
    }

    // Only above a full turn is one taken off: 2 pi itself stays (360, not 0).
    double ra = d + TangentRA(cal);
    if (ra > kTwoPi) {
        ra = ra - kTwoPi;
    }
    return SkyRadians{ra, dec};
}

double Degrees(double radians) {
    return (radians * 180) / piValue;
}

double Radians(double degrees) {
    return (degrees * piValue) / 180;
}

// Difference a - b of two angles in radians, brought into (-pi, pi].
double AngleDifference(double a, double b) {
    double diff = std::remainder(a - b, kTwoPi);
    if (diff <= -piValue) {
        diff += kTwoPi;
    }
    return diff;
}

// --- ConvertPoint without divisions on the way and without a rounding branch ---
//
// The fast conversion computes the same two angles as the reference by a
// different road: plane coordinates with one multiplication per axis by the
// reciprocal of both divisors, the right ascension's offset from the vector
// (-X, c - sY) (r cancels) and the declination from (s + cY, sqrt(r^2 -
// (s + cY)^2)), each turned into hundredths of a degree by one multiplication
// and rounded without a branch. Its unrounded results then differ from the
// reference's by a few ulps, so it is trusted only where no decision of the
// reference lies within that distance. Where one might, it gives up and the
// reference decides. (The reference's quadrant steps add multiples of piValue;
// in hundredths those are multiples of 36000 up to rounding, which the wrap
// below removes just as the reference's wrap does.)
//
// Error bound, with u = 2^-53, inside the guarded domain below (|X|, |Y| <=
// 1e4, |s|, |c| <= 1.01, the pole at least 0.01 r away and cos(dec) >= 0.01):
// - plane coordinates: each road is within 5u (|X| + 1.1) of the exact value,
//   so the two differ by at most 10u (1.1 + |X| + |Y|) <= 20u r per axis;
// - right ascension: the angle of (-X, c - sY) moves by at most |change| / rho
//   <= sqrt(2) * 21u r / (0.01 r), about 3e3 u = 3.3e-13 rad; atan and the
//   quotients add a few ulps of the angle, under 2e-15 rad;
// - declination: cos^2(dec) >= 1e-4 is found as a difference of terms up to
//   about r^2 (1 - sinDec^2 in the reference, r^2 - (s + cY)^2 here), with an
//   error of at most 100u r^2 on either road; that moves the square root by
//   5e3 u r and the angle by under 6e-13 rad on each road.
// So the two roads' angles differ by less than 1.2e-12 rad, 7e-9 hundredths of
// a degree, and the products by 100, 180 / piValue or 18000 / piValue add a
// few ulps of 36000 (1e-11). kHalfwayGuard, 1e-6 hundredth, is over 100 times
// that: a result outside it rounds to the same hundredth on both roads. The
// exhaustive comparison of tools/convertcheck confirms it on every whole-twip
// position of the nine charts.
constexpr double kHalfwayGuard = 1e-6;            // hundredths of a degree
constexpr double kPlaneLimit = 1e4;               // |X|, |Y|; also turns away NaN and infinities
constexpr double kMinCosDecSquared = 1e-4;        // cos(dec) >= 0.01
constexpr double kMinPoleDistanceSquared = 1e-4;  // (rho / r)^2, rho = |(-X, c - sY)|
// q = 0 exactly fails in the reference; the two roads' c - sY differ by at
// most 21u r, under 4e-11 inside the plane limit.
constexpr double kMinQ = 1e-9;
constexpr double kHundredthsPerRadian = 18000 / piValue;
constexpr double kFullCircle = 36000;  // hundredths of a degree

// value rounded to the nearest whole number, halves to even, for |value| <
// 2^51 in the default rounding mode: adding 1.5 * 2^52 leaves no fraction
// bits. Exact, with no branch and no library call (std::llrint is one).
double NearestWhole(double value) {
    constexpr double shift = 0x1.8p52;
    return (value + shift) - shift;
}

bool FastPathFits(const ChartCalibration& cal) {
    return cal.centreRA >= 0 && cal.centreRA <= 360 && std::fabs(cal.sinCentreDec) <= 1.01 &&
           std::fabs(cal.cosCentreDec) <= 1.01;
}

}  // namespace

namespace detail {

std::optional<SkyPosition> ConvertPointFast(const ChartCalibration& cal, float x, float y) {
    const double s = cal.sinCentreDec;
    const double c = cal.cosCentreDec;
    const double alongX =
        (static_cast<double>(x) - cal.originX) * (1 / (cal.unitsPerMmX * planeScale)) -
        chartCentreX / planeScale;
    const double down =
        (static_cast<double>(y) - cal.originY) * (1 / (cal.unitsPerMmY * planeScale));
    const double alongY = (cal.rotated ? down : -down) - chartCentreY / planeScale;
    const double X = cal.rotated ? alongY : alongX;
    const double Y = cal.rotated ? alongX : alongY;

    const double r2 = (1 + X * X) + Y * Y;
    const double north = s + c * Y;   // r sinDec
    const double toward = c - s * Y;  // r q
    const double cosDecSquaredR2 = r2 - north * north;
    const bool decidable = std::fabs(X) <= kPlaneLimit && std::fabs(Y) <= kPlaneLimit &&
                           cosDecSquaredR2 >= kMinCosDecSquared * r2 &&
                           X * X + toward * toward >= kMinPoleDistanceSquared * r2 &&
                           std::fabs(toward) >= kMinQ && FastPathFits(cal);
    if (!decidable) {
        return std::nullopt;
    }
    const double dec = std::atan(north / std::sqrt(cosDecSquaredR2));
    // atan2 up to a multiple of 2 pi, which the wrap below removes.
    const double offset = std::atan(-X / toward) + (toward < 0 ? piValue : 0.0);
    double ra = offset * kHundredthsPerRadian + cal.centreRA * 100.0;
    ra += ra < 0 ? kFullCircle : (ra >= kFullCircle ? -kFullCircle : 0.0);

    const double decHundredths = dec * kHundredthsPerRadian;
    const double raWhole = NearestWhole(ra);
    const double decWhole = NearestWhole(decHundredths);
    // 0 and 360 lie on the seam where the reference's right ascension jumps.
    if (std::fabs(ra - raWhole) > 0.5 - kHalfwayGuard ||
        std::fabs(decHundredths - decWhole) > 0.5 - kHalfwayGuard || raWhole == 0 ||
        raWhole == kFullCircle) {
        return std::nullopt;
    }
    // A whole number divided by 100: the double nearest to the two-decimal
    // value, as the reference's rounding gives it (and +0, never -0).
    return SkyPosition{raWhole / 100, decWhole / 100};
}

}  // namespace detail

double TangentRA(const ChartCalibration& calibration) {
    return (calibration.centreRA * piValue) / 180;
}

PlanePoint PlaneCoordinates(const ChartCalibration& calibration, float x, float y) {
    return PlaneFromPicture(calibration, static_cast<double>(x), static_cast<double>(y));
}

std::optional<SkyPosition> SkyFromPlaneUnrounded(const ChartCalibration& calibration,
                                                 PlanePoint plane) {
    const auto sky = SkyRadiansFromPlane(calibration, plane);
    if (!sky) {
        return std::nullopt;
    }
    return SkyPosition{Degrees(sky->ra), Degrees(sky->dec)};
}

std::optional<SkyPosition> SkyFromPlane(const ChartCalibration& calibration, PlanePoint plane) {
    const auto sky = SkyFromPlaneUnrounded(calibration, plane);
    if (!sky) {
        return std::nullopt;
    }
    return SkyPosition{RoundToHundredths(sky->ra), RoundToHundredths(sky->dec)};
}

std::optional<SkyPosition> ConvertPoint(const ChartCalibration& calibration, float x, float y) {
    const auto fast = detail::ConvertPointFast(calibration, x, y);
    return fast ? *fast : detail::ConvertPointReference(calibration, x, y);
}

namespace detail {

std::optional<SkyPosition> ConvertPointReference(const ChartCalibration& calibration, float x,
                                                 float y) {
    return SkyFromPlane(calibration, PlaneCoordinates(calibration, x, y));
}

}  // namespace detail

double RoundToHundredths(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    // Fast path: away from a halfway case the rounding of value * 100 (off the
    // exact product by less than 1e-7 below 1e9) is that of the exact value,
    // and whole / 100 is the double nearest to the two-decimal number, as
    // from_chars gives it.
    const double scaled = value * 100;
    if (std::fabs(scaled) < 1e9) {
        const double lower = std::floor(scaled);
        const double fraction = scaled - lower;
        if (std::fabs(fraction - 0.5) > 1e-6) {
            const double rounded = (fraction < 0.5 ? lower : lower + 1) / 100;
            return rounded == 0 ? 0.0 : rounded;
        }
    }
    // Fixed notation with two decimals rounds the exact binary value, halves
    // to even. Large enough for any finite double.
    std::array<char, 400> text{};
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2);
    if (written.ec != std::errc{}) {
        return value;
    }
    double rounded = value;
    std::from_chars(text.data(), written.ptr, rounded, std::chars_format::fixed);
    // A small negative value rounds to zero, not to minus zero.
    return rounded == 0 ? 0.0 : rounded;
}

std::optional<PicturePosition> ProjectToPicture(const ChartCalibration& calibration, double raDeg,
                                                double decDeg) {
    const double s = calibration.sinCentreDec;
    const double c = calibration.cosCentreDec;
    const double ra = Radians(raDeg);
    const double dec = Radians(decDeg);
    const double offset = ra - TangentRA(calibration);

    // Start from the textbook gnomonic projection about the tangent point
    // given by the normalised stored sine and cosine.
    const double norm = std::sqrt(s * s + c * c);
    const double s0 = s / norm;
    const double c0 = c / norm;
    const double cosDistance = s0 * std::sin(dec) + c0 * std::cos(dec) * std::cos(offset);
    if (!(cosDistance > 0)) {
        return std::nullopt;  // 90 degrees or more from the tangent point
    }
    PlanePoint plane{-std::cos(dec) * std::sin(offset) / cosDistance,
                     (c0 * std::sin(dec) - s0 * std::cos(dec) * std::cos(offset)) / cosDistance};

    // The stored constants are not normalised, so refine with Newton steps on
    // the map ConvertPoint uses. Its smooth form is used: the right ascension
    // offset atan2(-X, c - sY) and sinDec = (s + cY) / r. Working on sinDec
    // rather than on the declination keeps the steps sound next to the pole,
    // where sinDec passes 1 on charts 1 to 3.
    const double targetOffset = AngleDifference(offset, 0);
    const double targetSinDec = std::sin(dec);
    struct Residual {
        double offset;
        double sinDec;
    };
    auto residual = [&](const PlanePoint& p) {
        const double r = std::sqrt((1 + p.X * p.X) + p.Y * p.Y);
        return Residual{AngleDifference(targetOffset, std::atan2(-p.X, c - s * p.Y)),
                        targetSinDec - (s + c * p.Y) / r};
    };
    for (int iteration = 0; iteration < 20; ++iteration) {
        const double X = plane.X;
        const double Y = plane.Y;
        const double a = -X;
        const double b = c - s * Y;
        const double r2 = (1 + X * X) + Y * Y;
        const double r = std::sqrt(r2);
        const double u = s + c * Y;
        const Residual error = residual(plane);

        // Jacobian of (offset, sinDec) by (X, Y).
        const double ab = a * a + b * b;
        const double dOffsetDX = -b / ab;
        const double dOffsetDY = a * s / ab;
        const double dSinDecDX = -u * X / (r2 * r);
        const double dSinDecDY = c / r - u * Y / (r2 * r);

        const double det = dOffsetDX * dSinDecDY - dOffsetDY * dSinDecDX;
        const double stepX = (error.offset * dSinDecDY - dOffsetDY * error.sinDec) / det;
        const double stepY = (dOffsetDX * error.sinDec - dSinDecDX * error.offset) / det;
        if (!std::isfinite(stepX) || !std::isfinite(stepY)) {
            break;
        }
        plane.X += stepX;
        plane.Y += stepY;
        if (std::abs(stepX) + std::abs(stepY) <= 1e-15 * (1 + std::abs(X) + std::abs(Y))) {
            break;
        }
    }
    // Some sky positions have no picture position at all: next to the pole of
    // charts 1 to 3 the stored constants never reach declination 90.
    const Residual left = residual(plane);
    if (!(std::abs(left.offset) <= 1e-9 && std::abs(left.sinDec) <= 1e-12)) {
        return std::nullopt;
    }
    const PicturePosition picture = PictureFromPlane(calibration, plane);
    if (!std::isfinite(picture.x) || !std::isfinite(picture.y)) {
        return std::nullopt;
    }
    return picture;
}

}  // namespace orvenda
