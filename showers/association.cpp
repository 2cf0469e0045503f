#include "association.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

#include "observation_time.h"
#include "solar_longitude.h"

namespace orvenda {

namespace {

using Vector = std::array<double, 3>;

constexpr std::string_view kOutsideTimeScales =
    "the date is outside the calendar of the time scales";

// Given degrees; returns the same angle in [-180, 180).
double SignedDegrees(double degrees) {
    return degrees - 360 * std::floor((degrees + 180) / 360);
}

// Given degrees; returns the same angle in [0, 360).
double PositiveDegrees(double degrees) {
    const double reduced = degrees - 360 * std::floor(degrees / 360);
    return reduced >= 360 ? 0 : reduced;
}

Vector UnitVector(SkyPosition position) {
    Vector unit;
    eraS2c(position.ra * ERFA_DD2R, position.dec * ERFA_DD2R, unit.data());
    return unit;
}

// The angle between two unit vectors, degrees.
double Separation(const Vector& a, const Vector& b) {
    Vector first = a;
    Vector second = b;
    return eraSepp(first.data(), second.data()) * ERFA_DR2D;
}

// Association is a per-path hot loop (a whole session against every active
// shower), so the work that depends only on the time is done once by the caller.
Association AssociateAt(SkyPosition begin, SkyPosition end, double solarLongitude,
                        const ShowerTable& table) {
    Association association =
        ClassifyPath(begin, end, ActiveRadiants(table, solarLongitude), table);
    association.solarLongitude = solarLongitude;
    return association;
}

Association Unreadable(std::string reason) {
    Association association;
    association.reason = std::move(reason);
    return association;
}

}  // namespace

bool IsActive(const Shower& shower, double solarLongitude) {
    if (shower.spanBegin && shower.spanEnd) {
        const double first = *shower.spanBegin;
        const double last = *shower.spanEnd;
        if (first <= last) {
            return solarLongitude >= first && solarLongitude <= last;
        }
        return solarLongitude >= first || solarLongitude <= last;
    }
    return std::abs(SignedDegrees(solarLongitude - shower.peakLongitude)) <= activeWithoutSpan;
}

SkyPosition DriftedRadiant(const Shower& shower, double solarLongitude) {
    const double delta = SignedDegrees(solarLongitude - shower.peakLongitude);
    return {PositiveDegrees(shower.ra + shower.raDrift.value_or(0) * delta),
            shower.dec + shower.decDrift.value_or(0) * delta};
}

std::vector<ActiveRadiant> ActiveRadiants(const ShowerTable& table, double solarLongitude) {
    std::vector<ActiveRadiant> radiants;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!IsActive(table[i], solarLongitude)) {
            continue;
        }
        ActiveRadiant radiant;
        radiant.shower = i;
        radiant.position = DriftedRadiant(table[i], solarLongitude);
        radiant.unit = UnitVector(radiant.position);
        if (std::abs(radiant.position.dec) > 90) {
            // A linear drift carried past a pole: the direction it points to.
            double ra = 0;
            double dec = 0;
            eraC2s(radiant.unit.data(), &ra, &dec);
            radiant.position = {eraAnp(ra) * ERFA_DR2D, dec * ERFA_DR2D};
        }
        radiants.push_back(radiant);
    }
    return radiants;
}

double RadiantDiameter(double radiantDistance) {
    struct Point {
        double distance;
        double diameter;
    };
    constexpr Point kTable[] = {{15, 14}, {30, 17}, {50, 20}, {70, 23}};
    if (radiantDistance <= kTable[0].distance) {
        return kTable[0].diameter;
    }
    for (std::size_t i = 1; i < std::size(kTable); ++i) {
        if (radiantDistance <= kTable[i].distance) {
            const Point& a = kTable[i - 1];
            const Point& b = kTable[i];
            return a.diameter + (b.diameter - a.diameter) * (radiantDistance - a.distance) /
                                    (b.distance - a.distance);
        }
    }
    return kTable[std::size(kTable) - 1].diameter;
}

PathGeometry GeometryOf(SkyPosition begin, SkyPosition end) {
    PathGeometry path;
    path.begin = UnitVector(begin);
    path.end = UnitVector(end);
    Vector cross;
    eraPxp(path.begin.data(), path.end.data(), cross.data());
    double modulus = 0;
    eraPn(cross.data(), &modulus, path.pole.data());
    path.length = Separation(path.begin, path.end);
    return path;
}

namespace {

// D_b < D_e and D_b <= 90, decided on the cosines of the two distances (the
// same order, without the arc functions): the cheap part of the membership
// test, which most radiants fail.
bool MovesAwayWithin90(const PathGeometry& path, const Vector& radiant) {
    Vector direction = radiant;
    Vector begin = path.begin;
    Vector end = path.end;
    const double towardsBegin = eraPdp(direction.data(), begin.data());
    return towardsBegin > eraPdp(direction.data(), end.data()) && towardsBegin >= 0;
}

}  // namespace

RadiantTest TestRadiant(const PathGeometry& path, const std::array<double, 3>& radiant) {
    RadiantTest test;
    test.radiantDistance = Separation(radiant, path.begin);
    test.endDistance = Separation(radiant, path.end);
    Vector pole = path.pole;
    Vector direction = radiant;
    const double sine = std::clamp(eraPdp(pole.data(), direction.data()), -1.0, 1.0);
    test.offset = std::abs(std::asin(sine)) * ERFA_DR2D;
    test.member = MovesAwayWithin90(path, radiant) &&
                  test.offset <= RadiantDiameter(test.radiantDistance) / 2;
    return test;
}

Association ClassifyPath(SkyPosition begin, SkyPosition end,
                         const std::vector<ActiveRadiant>& radiants, const ShowerTable& table) {
    const PathGeometry path = GeometryOf(begin, end);
    Association association;
    association.length = path.length;
    association.shower = sporadicCode;
    for (const ActiveRadiant& radiant : radiants) {
        if (!MovesAwayWithin90(path, radiant.unit)) {
            continue;
        }
        const RadiantTest test = TestRadiant(path, radiant.unit);
        if (!test.member) {
            continue;
        }
        if (association.showerIndex) {
            const double best = association.pathOffset;
            const int bestNumber = table[*association.showerIndex].iauNumber;
            const bool better =
                test.offset < best ||
                (test.offset == best && table[radiant.shower].iauNumber < bestNumber);
            if (!better) {
                continue;
            }
        }
        association.showerIndex = radiant.shower;
        association.shower = table[radiant.shower].code;
        association.radiant = radiant.position;
        association.radiantDistance = test.radiantDistance;
        association.pathOffset = test.offset;
    }
    return association;
}

Association AssociatePath(SkyPosition begin, SkyPosition end, std::string_view date,
                          std::string_view time, const ShowerTable& table) {
    const ObservationTime observed = ReadObservationTime(date, time);
    if (!observed.utc) {
        return Unreadable(observed.reason);
    }
    const std::optional<double> solarLongitude = SolarLongitude(*observed.utc);
    if (!solarLongitude) {
        return Unreadable(std::string(kOutsideTimeScales));
    }
    return AssociateAt(begin, end, *solarLongitude, table);
}

std::vector<Association> AssociateMeteors(const std::vector<PlottedMeteor>& meteors,
                                          const ShowerTable& table) {
    std::vector<Association> associations;
    associations.reserve(meteors.size());
    SolarLongitudeInterpolation solarLongitudes;
    for (const PlottedMeteor& meteor : meteors) {
        const ObservationTime observed = ReadObservationTime(meteor.date, meteor.time);
        if (!observed.utc) {
            associations.push_back(Unreadable(observed.reason));
            continue;
        }
        const std::optional<TerrestrialTime> tt = TerrestrialTimeOf(*observed.utc);
        if (!tt) {
            associations.push_back(Unreadable(std::string(kOutsideTimeScales)));
            continue;
        }
        associations.push_back(
            AssociateAt(meteor.begin, meteor.end, solarLongitudes.at(*tt), table));
    }
    return associations;
}

}  // namespace orvenda
