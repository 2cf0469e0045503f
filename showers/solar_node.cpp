#include "solar_node.h"

#include <erfa.h>
#include <erfam.h>

namespace orvenda {

namespace {

constexpr double kObliquityJ2000 = 84381.406 * ERFA_DAS2R;  // radians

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
// position (au) and velocity (au a day).
void GeocentricSun(double jd1, double jd2, double position[3], double velocity[3]) {
    double heliocentric[2][3];
    double barycentric[2][3];
    eraEpv00(jd1, jd2, heliocentric, barycentric);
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

}  // namespace

double ExactSolarLongitude(double jd1, double jd2) {
    double position[3];
    double velocity[3];
    GeocentricSun(jd1, jd2, position, velocity);
    return LongitudeOf(position);
}

SolarLongitudeNode ExactSolarLongitudeNode(long long index) {
    double position[3];
    double velocity[3];
    GeocentricSun(ERFA_DJ00, static_cast<double>(index) * solarNodeSpacing, position, velocity);
    // dλ/dt = (x vy - y vx) / (x² + y²), radians a day; kept in degrees a
    // node spacing, the unit of the interpolation's variable.
    const double squared = position[0] * position[0] + position[1] * position[1];
    SolarLongitudeNode node;
    node.longitude = LongitudeOf(position);
    node.rate = (position[0] * velocity[1] - position[1] * velocity[0]) / squared * ERFA_DR2D *
                solarNodeSpacing;
    return node;
}

}  // namespace orvenda
