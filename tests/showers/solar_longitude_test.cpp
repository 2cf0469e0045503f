#include "showers/solar_longitude.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "showers/observation_time.h"

namespace orvenda {
namespace {

// ---------------------------------------------------------------------------
// Reading the date and time

TEST(ObservationTimeTest, ReadsBothDateFormsAndBothTimeForms) {
    struct Case {
        const char* date;
        const char* time;
        UtcDateTime expected;
    };
    const Case cases[] = {
        {"2026-08-12", "22:14", {2026, 8, 12, 22, 14, 0}},
        {"12.08.2026", "22:14:05", {2026, 8, 12, 22, 14, 5}},
        {" 2024-02-29 ", " 00:00:59", {2024, 2, 29, 0, 0, 59}},  // record texts come padded
        {"31.12.1999", "23:59:59", {1999, 12, 31, 23, 59, 59}},
        {"2000-02-29", "00:00", {2000, 2, 29, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const ObservationTime read = ReadObservationTime(c.date, c.time);
        ASSERT_TRUE(read.utc.has_value()) << c.date << " " << c.time << ": " << read.reason;
        EXPECT_TRUE(read.reason.empty());
        const UtcDateTime& utc = *read.utc;
        EXPECT_EQ(utc.year, c.expected.year) << c.date;
        EXPECT_EQ(utc.month, c.expected.month) << c.date;
        EXPECT_EQ(utc.day, c.expected.day) << c.date;
        EXPECT_EQ(utc.hour, c.expected.hour) << c.time;
        EXPECT_EQ(utc.minute, c.expected.minute) << c.time;
        EXPECT_EQ(utc.second, c.expected.second) << c.time;
    }
}

TEST(ObservationTimeTest, RefusesEverythingElseWithAReason) {
    struct Case {
        const char* date;
        const char* time;
        const char* reason;  // a part of the reason
    };
    const Case cases[] = {
        {"", "22:14", "no date"},
        {"2026-08-12", "", "no time"},
        {"2026/08/12", "22:14", "the date \"2026/08/12\" is not YYYY-MM-DD or DD.MM.YYYY"},
        {"12-08-2026", "22:14", "is not YYYY-MM-DD"},
        {"2026-8-12", "22:14", "is not YYYY-MM-DD"},
        {"12.8.2026", "22:14", "is not YYYY-MM-DD"},
        {"26-08-12", "22:14", "is not YYYY-MM-DD"},
        {"2026-08-12T22", "22:14", "is not YYYY-MM-DD"},
        {"2026-08-1x", "22:14", "is not YYYY-MM-DD"},
        {"2026-02-29", "22:14", "there is no day \"2026-02-29\""},
        {"1900-02-29", "22:14", "there is no day"},
        {"31.04.2026", "22:14", "there is no day"},
        {"2026-13-01", "22:14", "there is no day"},
        {"00.01.2026", "22:14", "there is no day"},
        {"2026-08-12", "24:00", "there is no time of day \"24:00\""},
        {"2026-08-12", "22:60", "there is no time of day"},
        {"2026-08-12", "22:14:60", "there is no time of day"},
        {"2026-08-12", "2:14", "the time \"2:14\" is not HH:MM or HH:MM:SS"},
        {"2026-08-12", "22.14", "is not HH:MM"},
        {"2026-08-12", "22:14:5", "is not HH:MM"},
        {"2026-08-12", "22:14 UT", "is not HH:MM"},
        {"2026-08-12", "-1:14", "is not HH:MM"},
    };
    for (const Case& c : cases) {
        const ObservationTime read = ReadObservationTime(c.date, c.time);
        EXPECT_FALSE(read.utc.has_value()) << c.date << " " << c.time;
        EXPECT_NE(read.reason.find(c.reason), std::string::npos)
            << c.date << " " << c.time << ": " << read.reason;
    }
}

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

}  // namespace
}  // namespace orvenda
