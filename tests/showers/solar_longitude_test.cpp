#include "showers/solar_longitude.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "showers/observation_time.h"
#include "showers/solar_node.h"
#include "showers/solar_node_range.h"

namespace orvenda {
namespace {

// ---------------------------------------------------------------------------
// Solar longitude

TEST(SolarLongitudeTest, MatchesTheCheckedDates) {
    struct Case {
        UtcDateTime utc;
        double longitude;  // degrees, to 0.001
    };
    const Case cases[] = {
        {{2026, 8, 12, 22, 14, 0}, 139.849},
        {{2026, 12, 14, 2, 0, 0}, 261.705},
        {{2027, 1, 4, 3, 0, 0}, 283.132},
        {{2026, 10, 21, 1, 30, 0}, 207.303},
    };
    for (const Case& c : cases) {
        const std::optional<double> longitude = SolarLongitude(c.utc);
        ASSERT_TRUE(longitude.has_value());
        EXPECT_NEAR(*longitude, c.longitude, 0.0005)
            << c.utc.year << "-" << c.utc.month << "-" << c.utc.day;
    }
}

TEST(SolarLongitudeTest, StaysInRangeThroughTheEquinox) {
    // The Sun crosses 0 around 20 March: just before, 359.x; just after, 0.x.
    const double before = *SolarLongitude({2026, 3, 19, 0, 0, 0});
    const double after = *SolarLongitude({2026, 3, 22, 0, 0, 0});
    EXPECT_GT(before, 358);
    EXPECT_LT(before, 360);
    EXPECT_GE(after, 0);
    EXPECT_LT(after, 2);
}

TEST(SolarLongitudeTest, CountsLeapSeconds) {
    // 2016-12-31 23:59:60 existed; a minute later TT has moved 61 seconds.
    const TerrestrialTime before = *TerrestrialTimeOf({2016, 12, 31, 23, 59, 0});
    const TerrestrialTime after = *TerrestrialTimeOf({2017, 1, 1, 0, 0, 0});
    const double seconds = ((after.jd1 - before.jd1) + (after.jd2 - before.jd2)) * 86400;
    EXPECT_NEAR(seconds, 61, 1e-6);
}

TEST(SolarLongitudeTest, RefusesDatesERFACannotConvert) {
    EXPECT_FALSE(SolarLongitude({-5000, 1, 1, 0, 0, 0}).has_value());
    // Far from the leap second table, but still a best value.
    EXPECT_TRUE(SolarLongitude({1900, 6, 1, 0, 0, 0}).has_value());
    EXPECT_TRUE(SolarLongitude({2100, 6, 1, 0, 0, 0}).has_value());
}

TEST(SolarLongitudeTest, InterpolationAgreesWithTheExactValue) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> days(-9000, 12000);  // 1975 to 2032
    SolarLongitudeInterpolation interpolation;
    double worst = 0;
    for (int i = 0; i < 600; ++i) {
        // Clustered like a session: a few instants within hours of each other.
        const double base = days(random);
        for (int k = 0; k < 3; ++k) {
            const TerrestrialTime tt{2451545.0, base + k * 0.07};
            const double difference =
                std::remainder(interpolation.at(tt) - SolarLongitudeAt(tt), 360.0);
            worst = std::max(worst, std::abs(difference));
        }
    }
    EXPECT_LT(worst, 1e-8);
    // Through 0 as well.
    for (double day = 9574; day < 9576; day += 0.01) {  // around the 2026 equinox
        const TerrestrialTime tt{2451545.0, day};
        const double value = interpolation.at(tt);
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 360);
        EXPECT_LT(std::abs(std::remainder(value - SolarLongitudeAt(tt), 360.0)), 1e-8);
    }
}

// The nodes carry their rates: over two centuries, and with instants that
// go back and forth between intervals (each interval's nodes are reused only
// while the instants stay in it), the interpolation stays with the exact value.
TEST(SolarLongitudeTest, InterpolationHoldsFrom1900To2100) {
    std::mt19937 random(23);
    std::uniform_real_distribution<double> days(-36500, 36500);
    SolarLongitudeInterpolation interpolation;
    double worst = 0;
    double previous = 0;
    for (int i = 0; i < 400; ++i) {
        const double day = i % 4 == 3 ? previous - 2.9 : days(random);
        previous = day;
        const TerrestrialTime tt{2451545.0, day};
        worst = std::max(
            worst, std::abs(std::remainder(interpolation.at(tt) - SolarLongitudeAt(tt), 360.0)));
    }
    EXPECT_LT(worst, 1e-8);
}

// The table the build makes holds the exact nodes, bit for bit, at its
// right places (a lost digit or a shifted index shows here), and ends
// exactly where its range says.
TEST(SolarLongitudeTest, TabulatedNodesAreTheExactNodes) {
    for (long long index = firstTabulatedSolarNode; index <= lastTabulatedSolarNode; index += 97) {
        const std::optional<SolarLongitudeNode> tabulated = TabulatedSolarLongitudeNode(index);
        ASSERT_TRUE(tabulated.has_value()) << index;
        const SolarLongitudeNode exact = ExactSolarLongitudeNode(index);
        EXPECT_EQ(tabulated->longitude, exact.longitude) << index;
        EXPECT_EQ(tabulated->rate, exact.rate) << index;
    }
    for (const long long index : {firstTabulatedSolarNode, lastTabulatedSolarNode}) {
        ASSERT_TRUE(TabulatedSolarLongitudeNode(index).has_value()) << index;
        EXPECT_EQ(TabulatedSolarLongitudeNode(index)->longitude,
                  ExactSolarLongitudeNode(index).longitude);
    }
    EXPECT_FALSE(TabulatedSolarLongitudeNode(firstTabulatedSolarNode - 1).has_value());
    EXPECT_FALSE(TabulatedSolarLongitudeNode(lastTabulatedSolarNode + 1).has_value());
}

// Across the ends of the table the interpolation goes on from computed nodes
// as smoothly as within it: 1900 January 1 and 2101 January 1, with instants
// on both sides, and centuries beyond.
TEST(SolarLongitudeTest, InterpolationContinuesBeyondTheTable) {
    SolarLongitudeInterpolation interpolation;
    for (const double around : {-36525.5, 36889.5, -54000.0, 54000.0}) {
        for (double day = around - 8; day <= around + 8; day += 0.37) {
            const TerrestrialTime tt{2451545.0, day};
            EXPECT_LT(std::abs(std::remainder(interpolation.at(tt) - SolarLongitudeAt(tt), 360.0)),
                      1e-8)
                << day;
        }
    }
}

}  // namespace
}  // namespace orvenda
