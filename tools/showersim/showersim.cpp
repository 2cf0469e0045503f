// Simulated plotted paths from measured shower radiants, named by the shower
// association: how often the right shower is named, and how often a
// sporadic path far from every radiant is left sporadic. Compares the former
// table and rule with the present ones (docs/showers.md).
//
// showersim OLD_TABLE [NEW_TABLE] [PATHS_PER_SHOWER]
//   OLD_TABLE: the former showers.csv (git show <commit>:data/showers/showers.csv)
//   NEW_TABLE: default data/showers/showers.csv of the source tree

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "showers/association.h"
#include "showers/shower_table.h"
#include "showers/solar_longitude.h"

#ifndef ORVENDA_SOURCE_DIR
#define ORVENDA_SOURCE_DIR "."
#endif

namespace {

using namespace orvenda;
using Vector = std::array<double, 3>;

constexpr double kDeg = M_PI / 180;

ShowerTable Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const ShowerTableReading reading = ParseShowerTable(text.str());
    if (!reading.ok()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), DescribeTableError(reading).c_str());
        std::exit(1);
    }
    return reading.showers;
}

const Shower* Find(const ShowerTable& table, const std::string& code) {
    for (const Shower& shower : table) {
        if (shower.code == code) {
            return &shower;
        }
    }
    return nullptr;
}

Vector Unit(SkyPosition p) {
    return {std::cos(p.dec * kDeg) * std::cos(p.ra * kDeg),
            std::cos(p.dec * kDeg) * std::sin(p.ra * kDeg), std::sin(p.dec * kDeg)};
}

SkyPosition Position(const Vector& v) {
    double ra = std::atan2(v[1], v[0]) / kDeg;
    if (ra < 0) {
        ra += 360;
    }
    return {ra, std::asin(std::clamp(v[2], -1.0, 1.0)) / kDeg};
}

double Dot(const Vector& a, const Vector& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vector Cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vector Normalised(Vector v) {
    const double n = std::sqrt(Dot(v, v));
    return {v[0] / n, v[1] / n, v[2] / n};
}

// A unit tangent at p, at position angle `angle` (degrees, from north through east).
Vector Tangent(const Vector& p, double angle) {
    Vector north = {-p[2] * p[0], -p[2] * p[1], 1 - p[2] * p[2]};
    if (Dot(north, north) < 1e-20) {
        north = {1, 0, 0};
    }
    north = Normalised(north);
    const Vector east = Normalised(Cross({0, 0, 1}, p));
    const double a = angle * kDeg;
    return Normalised({std::cos(a) * north[0] + std::sin(a) * east[0],
                       std::cos(a) * north[1] + std::sin(a) * east[1],
                       std::cos(a) * north[2] + std::sin(a) * east[2]});
}

// From p along tangent t by `distance` degrees.
Vector Move(const Vector& p, const Vector& t, double distance) {
    const double d = distance * kDeg;
    return Normalised({std::cos(d) * p[0] + std::sin(d) * t[0],
                       std::cos(d) * p[1] + std::sin(d) * t[1],
                       std::cos(d) * p[2] + std::sin(d) * t[2]});
}

double Round2(double v) {
    return std::round(v * 100) / 100;
}

struct Path {
    SkyPosition begin;
    SkyPosition end;
};

// A path from `radiant`: beginning `distance` from it at position angle
// `angle`, moving away along the great circle turned by `turn` degrees
// (the plotting error), `length` long; rounded as the readouts are.
Path PathFrom(SkyPosition radiant, double distance, double angle, double turn, double length) {
    const Vector r = Unit(radiant);
    const Vector begin = Move(r, Tangent(r, angle), distance);
    // The direction away from the radiant at the beginning.
    const Vector away = Normalised(Cross(Cross(r, begin), begin));
    Vector forward = {-away[0], -away[1], -away[2]};
    if (Dot(forward, r) > 0) {
        forward = away;
    }
    const Vector side = Normalised(Cross(begin, forward));
    const double t = turn * kDeg;
    const Vector turned = Normalised({std::cos(t) * forward[0] + std::sin(t) * side[0],
                                      std::cos(t) * forward[1] + std::sin(t) * side[1],
                                      std::cos(t) * forward[2] + std::sin(t) * side[2]});
    const SkyPosition b = Position(begin);
    const SkyPosition e = Position(Move(begin, turned, length));
    return {{Round2(b.ra), Round2(b.dec)}, {Round2(e.ra), Round2(e.dec)}};
}

// The former rule: the path moves away (D_b < D_e, D_b <= 90) and passes the
// radiant within half the IMO diameter; the nearest radiant wins.
std::string FormerRule(const Path& p, double solarLongitude, const ShowerTable& table) {
    const PathGeometry path = GeometryOf(p.begin, p.end);
    std::string best = std::string(sporadicCode);
    double bestOffset = 1e9;
    int bestNumber = 0;
    for (const ActiveRadiant& radiant : ActiveRadiants(table, solarLongitude)) {
        const RadiantTest test = TestRadiant(path, radiant.unit);
        const bool member = test.radiantDistance < test.endDistance && test.radiantDistance <= 90 &&
                            test.offset <= RadiantDiameter(test.radiantDistance) / 2 &&
                            path.length > 0;
        if (!member) {
            continue;
        }
        const int number = table[radiant.shower].iauNumber;
        if (test.offset < bestOffset || (test.offset == bestOffset && number < bestNumber)) {
            best = table[radiant.shower].code;
            bestOffset = test.offset;
            bestNumber = number;
        }
    }
    return best;
}

// The hours of 2024 with their solar longitudes, to find a time for a longitude.
struct Calendar {
    std::vector<std::pair<UtcDateTime, double>> hours;
    Calendar() {
        const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= days[month - 1]; ++day) {
                for (int hour = 0; hour < 24; ++hour) {
                    const UtcDateTime utc{2024, month, day, hour, 0, 0};
                    hours.emplace_back(utc, *SolarLongitude(utc));
                }
            }
        }
    }
    UtcDateTime near(double solarLongitude, int minute) const {
        std::size_t best = 0;
        double bestGap = 1e9;
        for (std::size_t i = 0; i < hours.size(); ++i) {
            const double gap = std::abs(std::remainder(hours[i].second - solarLongitude, 360.0));
            if (gap < bestGap) {
                bestGap = gap;
                best = i;
            }
        }
        UtcDateTime utc = hours[best].first;
        utc.minute = minute;
        return utc;
    }
};

std::string DateText(const UtcDateTime& u) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", u.year, u.month, u.day);
    return text;
}

std::string TimeText(const UtcDateTime& u) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", u.hour, u.minute, u.second);
    return text;
}

// The showers the simulation draws paths for.
constexpr const char* kCodes[] = {"QUA", "LYR", "ETA", "ELY", "JBO", "SDA", "CAP", "PER", "KCG",
                                  "AUR", "SPE", "DRA", "ORI", "STA", "NTA", "LEO", "MON", "HYD",
                                  "GEM", "COM", "URS", "DSV", "NOO", "PHO", "ARI"};

// The share named right with the present rule, per shower, and the sporadic
// controls' share left sporadic.
struct Shares {
    std::map<std::string, double> perShower;  // percent
    double all = 0;
    double sporadic = 0;
};

// Paths drawn without a site: the table of the former and the present rule,
// the sporadic controls and the three nights, printed.
Shares SimulateWithoutSite(const ShowerTable& former, const ShowerTable& present, int perShower,
                           const Calendar& calendar) {
    Shares shares;
    std::mt19937 random(20240810);
    std::uniform_real_distribution<double> unit(0, 1);
    std::normal_distribution<double> plottingError(0, 1.5);

    std::printf(
        "| shower | GMN span (λ☉) | former rule | present rule | present: named instead |\n"
        "|---|---|---|---|---|\n");
    long totalRight[2] = {0, 0};
    long total = 0;
    for (const char* code : kCodes) {
        const Shower* truth = Find(present, code);
        if (truth == nullptr || truth->track.size() < 2) {
            continue;
        }
        const double first = truth->track.front().solarLongitude;
        const double span = std::fmod(truth->track.back().solarLongitude - first + 360, 360);
        int right[2] = {0, 0};
        std::map<std::string, int> wrong;
        for (int i = 0; i < perShower; ++i) {
            const double solarLongitude = std::fmod(first + span * unit(random), 360);
            const UtcDateTime utc =
                calendar.near(solarLongitude, static_cast<int>(unit(random) * 60));
            const std::string date = DateText(utc);
            const std::string time = TimeText(utc);
            const double exact = *SolarLongitude(utc);
            const SkyPosition radiant = DriftedRadiant(*truth, exact);
            const Path path = PathFrom(radiant, 10 + 50 * unit(random), 360 * unit(random),
                                       plottingError(random), 3 + 12 * unit(random));
            right[0] += FormerRule(path, exact, former) == code ? 1 : 0;
            const std::string named =
                AssociatePath(path.begin, path.end, date, time, present).shower;
            right[1] += named == code ? 1 : 0;
            if (named != code) {
                ++wrong[named];
            }
        }
        std::string mistakes;
        for (const auto& [named, count] : wrong) {
            mistakes += (mistakes.empty() ? "" : ", ") + named + " " + std::to_string(count);
        }
        std::printf("| %s | %.1f–%.1f | %.1f %% | %.1f %% | %s |\n", code, first,
                    truth->track.back().solarLongitude, 100.0 * right[0] / perShower,
                    100.0 * right[1] / perShower, mistakes.c_str());
        shares.perShower[code] = 100.0 * right[1] / perShower;
        totalRight[0] += right[0];
        totalRight[1] += right[1];
        total += perShower;
    }
    std::printf("| all | | %.1f %% | %.1f %% | |\n\n", 100.0 * totalRight[0] / total,
                100.0 * totalRight[1] / total);
    shares.all = 100.0 * totalRight[1] / total;

    // Sporadic controls: paths from random radiants at least 25 degrees from
    // every radiant active then in either table.
    int controls = 0;
    int leftSporadic[2] = {0, 0};
    while (controls < perShower * 4) {
        const double solarLongitude = 360 * unit(random);
        const UtcDateTime utc = calendar.near(solarLongitude, static_cast<int>(unit(random) * 60));
        const double exact = *SolarLongitude(utc);
        const SkyPosition radiant{360 * unit(random), std::asin(2 * unit(random) - 1) / kDeg};
        const Vector r = Unit(radiant);
        bool far = true;
        for (const ShowerTable* table : {&former, &present}) {
            for (const ActiveRadiant& active : ActiveRadiants(*table, exact)) {
                far = far && Dot(active.unit, r) < std::cos(25 * kDeg);
            }
        }
        if (!far) {
            continue;
        }
        ++controls;
        const Path path = PathFrom(radiant, 10 + 50 * unit(random), 360 * unit(random),
                                   plottingError(random), 3 + 12 * unit(random));
        leftSporadic[0] += FormerRule(path, exact, former) == sporadicCode ? 1 : 0;
        leftSporadic[1] +=
            AssociatePath(path.begin, path.end, DateText(utc), TimeText(utc), present).shower ==
                    sporadicCode
                ? 1
                : 0;
    }
    std::printf(
        "Sporadic controls (%d paths from radiants at least 25° from every active one): "
        "left SPO %.1f %% (former), %.1f %% (present)\n\n",
        controls, 100.0 * leftSporadic[0] / controls, 100.0 * leftSporadic[1] / controls);
    shares.sporadic = 100.0 * leftSporadic[1] / controls;

    // The cases: paths running exactly out of the measured radiant,
    // 20 degrees from it, in 36 directions.
    struct Night {
        const char* code;
        UtcDateTime utc;
    };
    const Night nights[] = {{"SDA", {2024, 8, 10, 0, 0, 0}},
                            {"DRA", {2024, 10, 8, 20, 0, 0}},
                            {"QUA", {2025, 1, 6, 3, 0, 0}}};
    for (const Night& night : nights) {
        const double exact = *SolarLongitude(night.utc);
        const SkyPosition radiant = DriftedRadiant(*Find(present, night.code), exact);
        int right[2] = {0, 0};
        for (int k = 0; k < 36; ++k) {
            const Path path = PathFrom(radiant, 20, 10 * k, 0, 8);
            right[0] += FormerRule(path, exact, former) == night.code ? 1 : 0;
            right[1] += AssociatePath(path.begin, path.end, DateText(night.utc),
                                      TimeText(night.utc), present)
                                    .shower == night.code
                            ? 1
                            : 0;
        }
        std::printf("%s %s %s (λ☉ %.2f): %d of 36 directions named %s before, %d now\n", night.code,
                    DateText(night.utc).c_str(), TimeText(night.utc).c_str(), exact, right[0],
                    night.code, right[1]);
    }
    return shares;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: showersim OLD_TABLE [NEW_TABLE] [PATHS_PER_SHOWER]\n");
        return 2;
    }
    const ShowerTable former = Load(argv[1]);
    const ShowerTable present =
        Load(argc > 2 ? argv[2] : ORVENDA_SOURCE_DIR "/data/showers/showers.csv");
    const int perShower = argc > 3 ? std::atoi(argv[3]) : 500;
    const Calendar calendar;
    SimulateWithoutSite(former, present, perShower, calendar);
    return 0;
}
