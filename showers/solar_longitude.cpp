#include "solar_longitude.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <iterator>
#include <mutex>

#include "solar_node.h"
#include "solar_node_range.h"

namespace orvenda {

namespace {

// Interpolation nodes: one every three days at noon TT, each with the
// longitude and its rate; Hermite's polynomial through the six nodes from two
// before to three after the instant (degree 11). Over 1900 to 2100 it stays
// within 2e-9 degrees of the exact value (1.7e-9 at worst in 40,000 random
// instants), the Moon's pull on the Earth included. The build tabulates the
// nodes of 1900 to 2100; elsewhere a night of meteors costs at most six exact
// values, and nights less than a fortnight apart share most of theirs.
constexpr double kNodeSpacing = solarNodeSpacing;  // days
constexpr int kFirstNode = -2;
constexpr int kNodes = SolarLongitudeInterpolation::windowNodes;
static_assert(kNodes == 6);

// The nodes of 1900 to 2100, as ExactSolarLongitudeNode gives them.
constexpr SolarLongitudeNode kTabulatedNodes[] = {
#include "solar_node_table.inc"
};
static_assert(std::size(kTabulatedNodes) == lastTabulatedSolarNode - firstTabulatedSolarNode + 1);

// Given an angle in degrees; returns it in [0, 360).
double NormalisedDegrees(double degrees) {
    return eraAnp(degrees * ERFA_DD2R) * ERFA_DR2D;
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
    return ExactSolarLongitude(tt.jd1, tt.jd2);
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

std::optional<SolarLongitudeNode> TabulatedSolarLongitudeNode(long long index) {
    if (index < firstTabulatedSolarNode || index > lastTabulatedSolarNode) {
        return std::nullopt;
    }
    return kTabulatedNodes[index - firstTabulatedSolarNode];
}

SolarLongitudeInterpolation::Node SolarLongitudeInterpolation::node(long long index) {
    if (const std::optional<SolarLongitudeNode> tabulated = TabulatedSolarLongitudeNode(index)) {
        return *tabulated;
    }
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
    it->second = ExactSolarLongitudeNode(index);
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
