#pragma once

// The solar longitude from ERFA's planetary series, at the instants the
// interpolation of whole sessions is built on.

namespace orvenda {

// Interpolation nodes lie every three days at noon TT, counted from J2000.0
// (node 0 is 2000 January 1, 12h TT).
inline constexpr double solarNodeSpacing = 3;  // days

// One node: the solar longitude (degrees, [0, 360)) and its rate (degrees a
// node spacing).
struct SolarLongitudeNode {
    double longitude = 0;
    double rate = 0;
};

// Given a TT instant as a two-part Julian date; returns the solar longitude
// in degrees [0, 360): the geocentric direction of the Sun (the negated
// heliocentric position of the Earth, ERFA's Epv00, ICRS axes) turned into
// the ecliptic of J2000 with the obliquity 84381.406 arcseconds.
double ExactSolarLongitude(double jd1, double jd2);

// Given a node index; returns the exact longitude and rate there (the rate
// from the velocity of the same series, its exact derivative).
SolarLongitudeNode ExactSolarLongitudeNode(long long index);

}  // namespace orvenda
