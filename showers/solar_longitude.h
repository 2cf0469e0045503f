#pragma once

// The Sun's longitude in the ecliptic of J2000 (the solar longitude), the
// calendar of meteor showers.

#include <optional>
#include <unordered_map>

#include "observation_time.h"
#include "solar_node.h"

namespace orvenda {

// A Terrestrial Time instant as a two-part Julian date (jd1 + jd2).
struct TerrestrialTime {
    double jd1 = 0;
    double jd2 = 0;
};

// Given a UTC calendar date and time; returns the instant in TT (leap
// seconds and TT - TAI applied), or nothing for a date ERFA cannot convert.
std::optional<TerrestrialTime> TerrestrialTimeOf(const UtcDateTime& utc);

// Given a TT instant; returns the solar longitude in degrees [0, 360): the
// geocentric direction of the Sun (the negated heliocentric position of the
// Earth, ERFA's Epv00, ICRS axes) turned into the ecliptic of J2000 with the
// obliquity 84381.406 arcseconds.
double SolarLongitudeAt(TerrestrialTime tt);

// Given a UTC calendar date and time; returns the solar longitude in
// degrees [0, 360), or nothing for a date ERFA cannot convert.
std::optional<double> SolarLongitude(const UtcDateTime& utc);

// Given a node index; returns the node the build tabulated (ExactSolarLongitudeNode's
// value), or nothing outside the tabulated span (solar_node_range.h).
std::optional<SolarLongitudeNode> TabulatedSolarLongitudeNode(long long index);

// The solar longitude at many instants, for whole sessions: computed exactly
// at nodes three days apart (noon TT), each with its rate (from the velocity
// of the same series), and interpolated with Hermite's polynomial through the
// six nodes around the instant. Within 2e-9 degrees of SolarLongitudeAt over
// 1900 to 2100, whose nodes the build tabulates (solar_node_range.h). Outside
// that span each node is computed once, so a night's meteors cost at most six
// exact values and nights a few days apart share most of them; those values
// are also kept for the whole process (shared, behind a lock), so that
// associating a session again costs none. An object is not thread safe;
// several may be used at once.
class SolarLongitudeInterpolation {
public:
    double at(TerrestrialTime tt);

    // Forgets the exact values kept for the process (those outside the
    // tabulated span).
    static void forgetSharedNodes();

    // The nodes around an instant.
    static constexpr int windowNodes = 6;

    // One node: the longitude (degrees) and its rate (degrees a node spacing).
    using Node = SolarLongitudeNode;

private:
    Node node(long long index);

    std::unordered_map<long long, Node> nodes_;
    // The nodes of the last instant's interval, unwrapped.
    bool windowValid_ = false;
    long long windowIndex_ = 0;
    Node window_[windowNodes];
};

}  // namespace orvenda
