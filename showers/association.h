#pragma once

// Which shower a meteor path belongs to: the active radiants for the time of
// the meteor, and the test of the path against each of them.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shower_table.h"
#include "sky/transform.h"

namespace orvenda {

// The code given to a path that belongs to no active shower.
inline constexpr std::string_view sporadicCode = "SPO";

// When no active span is known, a shower counts as active this far (degrees
// of solar longitude) on either side of its reference solar longitude.
inline constexpr double activeWithoutSpan = 3;

// Given a shower and a solar longitude (degrees); true when the shower is
// active then: inside its span (which wraps through 0 when its beginning is
// larger than its end), or without a span within activeWithoutSpan of its
// reference solar longitude.
bool IsActive(const Shower& shower, double solarLongitude);

// Given a shower and a solar longitude (degrees); returns its radiant then:
// the reference radiant moved by the drift times the solar longitude's
// distance from the reference, that distance taken in [-180, 180); an unknown
// drift counts as 0. Right ascension in [0, 360).
SkyPosition DriftedRadiant(const Shower& shower, double solarLongitude);

struct ActiveRadiant {
    std::size_t shower = 0;        // index into the table
    SkyPosition position;          // the drifted radiant, degrees
    std::array<double, 3> unit{};  // the same direction as a unit vector
};

// Given the table and a solar longitude; returns the radiant of every active
// shower, in table order.
std::vector<ActiveRadiant> ActiveRadiants(const ShowerTable& table, double solarLongitude);

// Given the angular distance of a path's beginning from a radiant (degrees);
// returns the diameter of the area around the radiant that paths at that
// distance point back into (IMO): 14 degrees up to 15, 17 at 30, 20 at 50,
// 23 from 70 on, linear between.
double RadiantDiameter(double radiantDistance);

// A path's beginning and end as unit vectors, with the pole of its great circle.
struct PathGeometry {
    std::array<double, 3> begin{};
    std::array<double, 3> end{};
    std::array<double, 3> pole{};  // begin x end, normalised; zero for a path of no length
    double length = 0;             // angle between beginning and end, degrees
};

// Given the beginning and end of a path (degrees); returns its geometry.
PathGeometry GeometryOf(SkyPosition begin, SkyPosition end);

struct RadiantTest {
    double radiantDistance = 0;  // D_b: radiant to the beginning, degrees
    double endDistance = 0;      // D_e: radiant to the end, degrees
    double offset = 0;           // d: radiant to the path's great circle, degrees
    // D_b < D_e and D_b <= 90 (both decided on the distances' cosines), and
    // d <= RadiantDiameter(D_b) / 2.
    bool member = false;
};

// Given a path and a radiant's unit vector; returns the distances and whether
// the path comes from that radiant.
RadiantTest TestRadiant(const PathGeometry& path, const std::array<double, 3>& radiant);

struct Association {
    std::string reason;         // non-empty: the date or time cannot be read, nothing else is set
    double solarLongitude = 0;  // degrees, J2000
    std::string shower;         // the shower's code, or sporadicCode
    std::optional<std::size_t> showerIndex;  // into the table; none for a sporadic meteor
    std::optional<SkyPosition> radiant;      // the chosen radiant; none for a sporadic meteor
    double radiantDistance = 0;              // D_b of the chosen radiant
    double pathOffset = 0;                   // d of the chosen radiant
    double length = 0;                       // angle between beginning and end, degrees
    bool readable() const { return reason.empty(); }
};

// Given a path and the active radiants for its time; returns the association
// with the solar longitude left 0: among the radiants the path belongs to, the
// one nearest to the path's great circle (equal offsets: the smaller IAU
// number); sporadic when it belongs to none.
Association ClassifyPath(SkyPosition begin, SkyPosition end,
                         const std::vector<ActiveRadiant>& radiants, const ShowerTable& table);

// Given a path's beginning and end (the rounded readouts, degrees), the date
// and time texts (UTC) and the table; returns the path's association, or the
// reason why the date or time cannot be read.
Association AssociatePath(SkyPosition begin, SkyPosition end, std::string_view date,
                          std::string_view time, const ShowerTable& table);

// One meteor of a session, as the association and its export need it.
struct PlottedMeteor {
    std::string number;  // texts as in the session (UTF-8)
    std::string date;
    std::string time;
    SkyPosition begin;  // degrees; an unset coordinate counts as 0
    SkyPosition end;
};

// Given the meteors of a session and the table; returns each meteor's
// association, in the same order, as AssociatePath gives it, with the solar
// longitude interpolated between exact values a day apart (within 1e-8
// degrees; SolarLongitudeInterpolation) so that a night costs a handful of
// exact values instead of one per meteor.
std::vector<Association> AssociateMeteors(const std::vector<PlottedMeteor>& meteors,
                                          const ShowerTable& table);

}  // namespace orvenda
