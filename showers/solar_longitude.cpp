#include "solar_longitude.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <mutex>

namespace orvenda {

namespace {

constexpr double kObliquityJ2000 = 84381.406 * ERFA_DAS2R;  // radians
// Interpolation nodes: one every three days at noon TT, each with the
// longitude and its rate; Hermite's polynomial through the six nodes from two
// before to three after the instant (degree 11). Over 1900 to 2100 it stays
// within 2e-9 degrees of the exact value (1.7e-9 at worst in 40,000 random
// instants), the Moon's pull on the Earth included. A night of meteors costs
// at most six exact values, and nights less than a fortnight apart share most
// of theirs.
constexpr double kNodeSpacing = 3;  // days
constexpr int kFirstNode = -2;
constexpr int kNodes = SolarLongitudeInterpolation::windowNodes;
static_assert(kNodes == 6);

// Given an angle in degrees; returns it in [0, 360).
double NormalisedDegrees(double degrees) {
    return eraAnp(degrees * ERFA_DD2R) * ERFA_DR2D;
}

// The rotation from ICRS axes to the ecliptic of J2000.
struct EclipticRotation {
    double matrix[3][3];
    EclipticRotation() {
        eraIr(matrix);
        eraRx(kObliquityJ2000, matrix);
    }
};

const EclipticRotation& TheEclipticRotation() {
    static const EclipticRotation rotation;
    return rotation;
}

// The Sun seen from the Earth in the ecliptic of J2000 at a TT instant:
// position (au) and velocity (au a day), the negated heliocentric Earth of
// ERFA's Epv00, whose velocity is the exact derivative of its position series.
void GeocentricSun(TerrestrialTime tt, double position[3], double velocity[3]) {
    double heliocentric[2][3];
    double barycentric[2][3];
    eraEpv00(tt.jd1, tt.jd2, heliocentric, barycentric);
    double sun[2][3];
    for (int i = 0; i < 3; ++i) {
        sun[0][i] = -heliocentric[0][i];
        sun[1][i] = -heliocentric[1][i];
    }
    EclipticRotation rotation = TheEclipticRotation();  // ERFA takes it mutable
    eraRxp(rotation.matrix, sun[0], position);
    eraRxp(rotation.matrix, sun[1], velocity);
}

// Given a position in the ecliptic; its longitude, degrees [0, 360).
double LongitudeOf(double position[3]) {
    double longitude = 0;
    double latitude = 0;
    eraC2s(position, &longitude, &latitude);
    return eraAnp(longitude) * ERFA_DR2D;
}

// Hermite's basis through the nodes kFirstNode .. kFirstNode + kNodes - 1:
// the sums of 1 / (x_j - x_k) over k != j, and the denominators of Lagrange's
// basis polynomials.
struct HermiteBasis {
    double slope[kNodes];
    double denominator[kNodes];
    HermiteBasis() {
        for (int j = 0; j < kNodes; ++j) {
            slope[j] = 0;
            denominator[j] = 1;
            for (int k = 0; k < kNodes; ++k) {
                if (k != j) {
                    slope[j] += 1.0 / (j - k);
                    denominator[j] *= j - k;
                }
            }
        }
    }
};

const HermiteBasis kHermite;

}  // namespace

std::optional<TerrestrialTime> TerrestrialTimeOf(const UtcDateTime& utc) {
    double utc1 = 0;
    double utc2 = 0;
    // A status of +1 (a "dubious year": before 1960, or later than the leap
    // second table is sure about) still gives the best value there is.
    if (eraDtf2d("UTC", utc.year, utc.month, utc.day, utc.hour, utc.minute, utc.second, &utc1,
                 &utc2) < 0) {
        return std::nullopt;
    }
    double tai1 = 0;
    double tai2 = 0;
    if (eraUtctai(utc1, utc2, &tai1, &tai2) < 0) {
        return std::nullopt;
    }
    TerrestrialTime tt;
    eraTaitt(tai1, tai2, &tt.jd1, &tt.jd2);
    return tt;
}

double SolarLongitudeAt(TerrestrialTime tt) {
    double position[3];
    double velocity[3];
    GeocentricSun(tt, position, velocity);
    return LongitudeOf(position);
}

std::optional<double> SolarLongitude(const UtcDateTime& utc) {
    const std::optional<TerrestrialTime> tt = TerrestrialTimeOf(utc);
    if (!tt) {
        return std::nullopt;
    }
    return SolarLongitudeAt(*tt);
}

namespace {

// The nodes computed by every interpolation of the process: the window
// associates its session again after each change, and the same nights then
// cost no exact values (each is a full planetary series). Bounded to about
// a thousand years of nodes.
struct SharedNodes {
    std::mutex mutex;
    std::unordered_map<long long, SolarLongitudeInterpolation::Node> values;
};

SharedNodes& TheSharedNodes() {
    static SharedNodes shared;
    return shared;
}

constexpr std::size_t kSharedNodeLimit = std::size_t{1} << 17;

}  // namespace

void SolarLongitudeInterpolation::forgetSharedNodes() {
    SharedNodes& shared = TheSharedNodes();
    const std::lock_guard lock(shared.mutex);
    shared.values.clear();
}

SolarLongitudeInterpolation::Node SolarLongitudeInterpolation::node(long long index) {
    const auto [it, inserted] = nodes_.try_emplace(index);
    if (!inserted) {
        return it->second;
    }
    SharedNodes& shared = TheSharedNodes();
    {
        const std::lock_guard lock(shared.mutex);
        const auto found = shared.values.find(index);
        if (found != shared.values.end()) {
            it->second = found->second;
            return it->second;
        }
    }
    double position[3];
    double velocity[3];
    GeocentricSun({ERFA_DJ00, static_cast<double>(index) * kNodeSpacing}, position, velocity);
    // dλ/dt = (x vy - y vx) / (x² + y²), radians a day; kept in degrees a
    // node spacing, the unit of the interpolation's variable.
    const double squared = position[0] * position[0] + position[1] * position[1];
    it->second.longitude = LongitudeOf(position);
    it->second.rate = (position[0] * velocity[1] - position[1] * velocity[0]) / squared *
                      ERFA_DR2D * kNodeSpacing;
    const std::lock_guard lock(shared.mutex);
    if (shared.values.size() >= kSharedNodeLimit) {
        shared.values.clear();
    }
    shared.values.emplace(index, it->second);
    return it->second;
}

double SolarLongitudeInterpolation::at(TerrestrialTime tt) {
    const double steps = ((tt.jd1 - ERFA_DJ00) + tt.jd2) / kNodeSpacing;
    const double first = std::floor(steps);
    const long long index = static_cast<long long>(first);
    const double u = steps - first;  // [0, 1) between nodes index and index + 1
    // The nodes around the instant, unwrapped through 360 degrees; a night's
    // meteors mostly share them.
    if (!windowValid_ || windowIndex_ != index) {
        for (int k = 0; k < kNodes; ++k) {
            const Node n = node(index + kFirstNode + k);
            window_[k] = n;
            if (k > 0) {
                window_[k].longitude +=
                    360 * std::round((window_[k - 1].longitude - n.longitude) / 360);
            }
        }
        windowIndex_ = index;
        windowValid_ = true;
    }
    // Hermite's polynomial: sum over j of
    // (f_j (1 - 2 c_j (u - x_j)) + f'_j (u - x_j)) L_j(u)².
    double longitude = 0;
    for (int j = 0; j < kNodes; ++j) {
        double basis = 1;
        for (int m = 0; m < kNodes; ++m) {
            if (m != j) {
                basis *= u - (kFirstNode + m);
            }
        }
        basis /= kHermite.denominator[j];
        const double offset = u - (kFirstNode + j);
        longitude += (window_[j].longitude * (1 - 2 * kHermite.slope[j] * offset) +
                      window_[j].rate * offset) *
                     basis * basis;
    }
    return NormalisedDegrees(longitude);
}

}  // namespace orvenda
