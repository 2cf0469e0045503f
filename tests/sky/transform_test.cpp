#include "sky/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sky/calibration.h"

namespace orvenda {
namespace {

const ChartCalibration& Chart(int mapNumber) {
    const ChartCalibration* calibration = CalibrationTable::find(mapNumber);
    EXPECT_NE(calibration, nullptr) << "chart " << mapNumber;
    return *calibration;
}

// Difference of two angles in degrees, brought into [-180, 180].
double DegreeDifference(double a, double b) {
    return std::remainder(a - b, 360.0);
}

// ---------------------------------------------------------------------------
// Calibration table lookup

TEST(CalibrationTableTest, FindsTheNineChartsRowByRow) {
    for (int mapNumber = 1; mapNumber <= 9; ++mapNumber) {
        EXPECT_EQ(CalibrationTable::find(mapNumber),
                  &CalibrationTable::rows()[static_cast<std::size_t>(mapNumber - 1)]);
    }
    // Rows that share most values still carry their own.
    EXPECT_EQ(CalibrationTable::find(1)->originY, 15469);
    EXPECT_EQ(CalibrationTable::find(2)->originY, 15488);
    EXPECT_EQ(CalibrationTable::find(4)->originX, 131);
    EXPECT_EQ(CalibrationTable::find(5)->originX, 150);
    EXPECT_TRUE(CalibrationTable::find(6)->rotated);
    EXPECT_FALSE(CalibrationTable::find(7)->rotated);
}

TEST(CalibrationTableTest, FindsNothingOutsideOneToNine) {
    for (int mapNumber : {0, -1, 10, 32767, -32768}) {
        EXPECT_EQ(CalibrationTable::find(mapNumber), nullptr) << mapNumber;
    }
}

// ---------------------------------------------------------------------------
// ConvertPoint on the documented picture positions

struct ConvertCase {
    const char* name;
    int mapNumber;
    float x;
    float y;
    double ra;
    double dec;
};

void PrintTo(const ConvertCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertPointTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertPointTest, GivesTheRoundedCoordinates) {
    const ConvertCase& c = GetParam();
    const auto sky = ConvertPoint(Chart(c.mapNumber), c.x, c.y);
    ASSERT_TRUE(sky.has_value());
    // Rounded results are compared exactly: 2-decimal rounding must give the
    // same double as the decimal literal.
    EXPECT_EQ(sky->ra, c.ra);
    EXPECT_EQ(sky->dec, c.dec);
}

INSTANTIATE_TEST_SUITE_P(
    DocumentedPositions, ConvertPointTest,
    ::testing::Values(ConvertCase{"Chart1TangentPoint", 1, 9262, 7803, 30, 55.68},
                      ConvertCase{"Chart4TangentPoint", 4, 9253, 7783, 90, 4.89},
                      ConvertCase{"Chart4UpThePicture", 4, 9253, 3000, 118.6, 4.3},
                      ConvertCase{"Chart4RightOnThePicture", 4, 14000, 7783, 90, 34.47},
                      ConvertCase{"Chart7TangentPoint", 7, 9262, 7773, 30, -4.89},
                      ConvertCase{"Chart6WrapsPast360", 6, 9280, 1000, 7.7, 3.87},
                      ConvertCase{"Chart6JustBelow360", 6, 9280, 3000, 358.58, 4.29},
                      ConvertCase{"Chart1RoundsUpTo360", 1, 10140, 3735, 360, 79.1},
                      ConvertCase{"Chart1RoundsDownTo0", 1, 9375, 2055, 0, 88.71},
                      ConvertCase{"Chart1NearThePole", 1, 9262, 2000, 29.95, 89.13},
                      ConvertCase{"Chart1LeftOfCentre", 1, 4000, 7803, 78.05, 44.4},
                      ConvertCase{"Chart1RightOfCentre", 1, 14000, 7803, 344.95, 45.98},
                      ConvertCase{"Chart2Corner", 2, 0, 0, 248.84, 49.92},
                      ConvertCase{"Chart9Corner", 9, 0, 0, 315.91, 27.37}),
    [](const ::testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

TEST(ConvertPointTangentTest, EveryChartsTangentPointGivesItsCentre) {
    const double expectedDec[] = {55.68, 55.68, 55.68, 4.89, 4.89, 4.89, -4.89, -4.89, -4.89};
    for (int mapNumber = 1; mapNumber <= 9; ++mapNumber) {
        SCOPED_TRACE(mapNumber);
        const ChartCalibration& cal = Chart(mapNumber);
        // The tangent point lies 175 mm along the picture's x direction and
        // 140 mm along its y direction from the mm origin.
        const double x = cal.originX + chartCentreX * cal.unitsPerMmX;
        const double alongY = chartCentreY * cal.unitsPerMmY;
        const double y = cal.rotated ? cal.originY + alongY : cal.originY - alongY;
        const auto sky = ConvertPoint(cal, static_cast<float>(x), static_cast<float>(y));
        ASSERT_TRUE(sky.has_value());
        EXPECT_EQ(sky->ra, cal.centreRA);
        EXPECT_EQ(sky->dec, expectedDec[mapNumber - 1]);
    }
}

TEST(ConvertPointTest, RoundingAt360DependsOnTheUnroundedValue) {
    const auto high = SkyFromPlaneUnrounded(Chart(1), PlaneCoordinates(Chart(1), 10140, 3735));
    ASSERT_TRUE(high.has_value());
    EXPECT_NEAR(high->ra, 359.9986, 0.00005);
    const auto low = SkyFromPlaneUnrounded(Chart(1), PlaneCoordinates(Chart(1), 9375, 2055));
    ASSERT_TRUE(low.has_value());
    EXPECT_NEAR(low->ra, 0.0011, 0.00005);
}

TEST(ConvertPointTest, RotatedChartTurnsTheUprightLayoutClockwise) {
    // Upright: right ascension grows leftwards, declination upwards. Rotated:
    // right ascension grows upwards, declination rightwards.
    const auto upright = ConvertPoint(Chart(7), 9262, 7773);
    const auto uprightLeft = ConvertPoint(Chart(7), 8262, 7773);
    const auto uprightUp = ConvertPoint(Chart(7), 9262, 6773);
    ASSERT_TRUE(upright && uprightLeft && uprightUp);
    EXPECT_GT(uprightLeft->ra, upright->ra);
    EXPECT_GT(uprightUp->dec, upright->dec);

    const auto rotated = ConvertPoint(Chart(4), 9253, 7783);
    const auto rotatedUp = ConvertPoint(Chart(4), 9253, 6783);
    const auto rotatedRight = ConvertPoint(Chart(4), 10253, 7783);
    ASSERT_TRUE(rotated && rotatedUp && rotatedRight);
    EXPECT_GT(rotatedUp->ra, rotated->ra);
    EXPECT_GT(rotatedRight->dec, rotated->dec);
}

// A sum of exactly 2*pi is not wrapped: it gives 360, and no position gives
// exactly 0 from the wrap. On chart 1 with Y = 0 the sum crosses 2*pi near
// X = c * tan(pi / 6); sweep the doubles around it.
TEST(ConvertPointTest, WrapTestIsStrict) {
    const ChartCalibration& cal = Chart(1);
    const double start = cal.cosCentreDec * std::tan(piValue / 6);
    double X = start;
    for (int i = 0; i < 3000; ++i) {
        X = std::nextafter(X, 0.0);
    }
    int unwrapped = 0;
    int wrapped = 0;
    int exactly360 = 0;
    for (int i = 0; i < 6000; ++i, X = std::nextafter(X, 1.0)) {
        const auto sky = SkyFromPlaneUnrounded(cal, {X, 0.0});
        ASSERT_TRUE(sky.has_value());
        ASSERT_NE(sky->ra, 0.0) << "a sum of exactly 2*pi was wrapped, X = " << X;
        ASSERT_LE(sky->ra, 360.0);
        ASSERT_GE(sky->ra, 0.0);
        if (sky->ra > 180) {
            ++unwrapped;
        } else {
            ++wrapped;
        }
        if (sky->ra == 360.0) {
            ++exactly360;
        }
    }
    EXPECT_GT(unwrapped, 0);
    EXPECT_GT(wrapped, 0);
    EXPECT_GT(exactly360, 0);
}

// ---------------------------------------------------------------------------
// Failing positions

struct PoleWindow {
    int mapNumber;
    int x;
    int y;
};

// Charts 1 to 3: the stored sine and cosine make sinDec exceed 1 within a few
// twips of the pole. Those positions give no result; every other one gives
// finite coordinates in range.
TEST(ConvertPointFailureTest, PositionsAtThePoleGiveNoResult) {
    for (const PoleWindow pole :
         {PoleWindow{1, 9262, 1807}, PoleWindow{2, 9262, 1826}, PoleWindow{3, 9235, 1756}}) {
        SCOPED_TRACE(pole.mapNumber);
        const ChartCalibration& cal = Chart(pole.mapNumber);
        int failing = 0;
        for (int y = pole.y - 30; y <= pole.y + 30; ++y) {
            for (int x = pole.x - 30; x <= pole.x + 30; ++x) {
                const auto sky = ConvertPoint(cal, static_cast<float>(x), static_cast<float>(y));
                if (!sky) {
                    ++failing;
                    EXPECT_LE(std::abs(x - pole.x), 8) << x << "," << y;
                    EXPECT_LE(std::abs(y - pole.y), 10) << x << "," << y;
                    continue;
                }
                ASSERT_TRUE(std::isfinite(sky->ra) && std::isfinite(sky->dec)) << x << "," << y;
                EXPECT_GE(sky->ra, 0.0);
                EXPECT_LE(sky->ra, 360.0);
                EXPECT_LE(sky->dec, 90.0);
                EXPECT_GT(sky->dec, 89.0);
            }
        }
        EXPECT_GT(failing, 50);
        EXPECT_LT(failing, 250);
    }
}

// q = 0 exactly: no whole-twip position reaches it, so go through plane
// coordinates with c - s * Y == 0.
TEST(ConvertPointFailureTest, ZeroQGivesNoResult) {
    const ChartCalibration& cal = Chart(1);
    const double s = cal.sinCentreDec;
    const double c = cal.cosCentreDec;
    double Y = c / s;
    bool found = false;
    for (int i = 0; i < 64 && !found; ++i) {
        for (double candidate : {Y, std::nextafter(Y, 0.0), std::nextafter(Y, 2.0)}) {
            if (c - s * candidate == 0) {
                Y = candidate;
                found = true;
                break;
            }
        }
        if (!found) {
            Y = (c - s * Y) > 0 ? std::nextafter(Y, 2.0) : std::nextafter(Y, 0.0);
        }
    }
    ASSERT_TRUE(found);
    for (double X : {0.2, -0.2, 0.0, 1.5}) {
        EXPECT_FALSE(SkyFromPlane(cal, {X, Y}).has_value()) << X;
        EXPECT_FALSE(SkyFromPlaneUnrounded(cal, {X, Y}).has_value()) << X;
    }
    // Beside that line the same X gives a finite result.
    for (double beside : {std::nextafter(Y, 0.0), std::nextafter(Y, 2.0)}) {
        const auto sky = SkyFromPlane(cal, {0.2, beside});
        ASSERT_TRUE(sky.has_value());
        EXPECT_TRUE(std::isfinite(sky->ra) && std::isfinite(sky->dec));
    }
}

TEST(ConvertPointFailureTest, NoPositionOnAnyChartFrameFails) {
    // Every chart frame (350 mm by 280 mm around the mm origin) converts
    // without failure outside the pole windows of charts 1 to 3.
    for (int mapNumber = 4; mapNumber <= 9; ++mapNumber) {
        SCOPED_TRACE(mapNumber);
        const ChartCalibration& cal = Chart(mapNumber);
        for (int y = -200; y <= 16000; y += 37) {
            for (int x = -200; x <= 19000; x += 37) {
                const auto sky = ConvertPoint(cal, static_cast<float>(x), static_cast<float>(y));
                ASSERT_TRUE(sky.has_value()) << x << "," << y;
                ASSERT_TRUE(std::isfinite(sky->ra) && std::isfinite(sky->dec));
                ASSERT_GE(sky->ra, 0.0);
                ASSERT_LE(sky->ra, 360.0);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Rounding to two decimals

struct RoundCase {
    double value;
    double expected;
};

TEST(RoundToHundredthsTest, DecidesOnTheExactBinaryValueHalvesToEven) {
    const RoundCase cases[] = {
        {0.125, 0.12},    // exact half: to even (round(v*100)/100 gives 0.13)
        {0.375, 0.38},    // exact half: to even, upwards
        {0.625, 0.62},    // exact half (round(v*100)/100 gives 0.63)
        {1.125, 1.12},    // exact half (round(v*100)/100 gives 1.13)
        {1.005, 1.0},     // binary value just below the half
        {1.045, 1.04},    // just below the half (round(v*100)/100 gives 1.05)
        {2.675, 2.67},    // just below the half
        {88.705, 88.7},   // just below the half (round(v*100)/100 gives 88.71)
        {0.115, 0.12},    // just above the half
        {10.005, 10.01},  // just above the half
        {359.995, 360},   // just above the half, up to 360
        {359.9986, 360},  // rounds to 360, not to 0
        {0.0011, 0},      // the other side of the wrap
        {55.68, 55.68},   // already a hundredth: the same double
        {0, 0},           // zero stays zero
        {-0.125, -0.12},  // negative exact half: to even, towards zero
        {-0.375, -0.38},  // negative exact half: to even, away from zero
        {-2.675, -2.67},  // negative, just below the half in magnitude
        {-4.885, -4.88},  // likewise
        {-4.895, -4.89},  // likewise
        {-89.999, -90},   // up to the south pole
    };
    for (const RoundCase& c : cases) {
        EXPECT_EQ(RoundToHundredths(c.value), c.expected) << c.value;
    }
}

TEST(RoundToHundredthsTest, SmallNegativeValuesRoundToPlusZero) {
    for (double value : {-0.001, -0.004999, -0.0, -1e-300}) {
        const double rounded = RoundToHundredths(value);
        EXPECT_EQ(rounded, 0.0) << value;
        EXPECT_FALSE(std::signbit(rounded)) << value;
    }
}

// ---------------------------------------------------------------------------
// Forward projection

// Frame of a chart: 0..350 mm along the picture's x direction, 0..280 mm along
// its y direction from the mm origin; whole-twip positions on a grid.
std::vector<PicturePosition> FrameGrid(const ChartCalibration& cal, int steps) {
    std::vector<PicturePosition> grid;
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j) {
            const double xMm = 350.0 * i / steps;
            const double yMm = 280.0 * j / steps;
            const double x = std::round(cal.originX + xMm * cal.unitsPerMmX);
            const double y = cal.rotated ? std::round(cal.originY + yMm * cal.unitsPerMmY)
                                         : std::round(cal.originY - yMm * cal.unitsPerMmY);
            grid.push_back({x, y});
        }
    }
    // And whole-twip positions around the pole of the northern charts.
    if (cal.sinCentreDec > 0.5) {
        const double poleX = cal.originX + chartCentreX * cal.unitsPerMmX;
        const double poleY = std::round(
            cal.originY -
            (chartCentreY + planeScale * cal.cosCentreDec / cal.sinCentreDec) * cal.unitsPerMmY);
        for (int dx = -40; dx <= 40; ++dx) {
            for (int dy = -40; dy <= 40; ++dy) {
                grid.push_back({std::round(poleX) + dx, poleY + dy});
            }
        }
    }
    return grid;
}

TEST(ProjectToPictureTest, TangentPointProjectsToItsPicturePosition) {
    for (int mapNumber = 1; mapNumber <= 9; ++mapNumber) {
        SCOPED_TRACE(mapNumber);
        const ChartCalibration& cal = Chart(mapNumber);
        // The declination ConvertPoint finds at the tangent point: the stored
        // sine is not normalised.
        const double dec = (std::asin(cal.sinCentreDec) * 180) / piValue;
        const auto picture = ProjectToPicture(cal, cal.centreRA, dec);
        ASSERT_TRUE(picture.has_value());
        const double alongX = cal.originX + chartCentreX * cal.unitsPerMmX;
        const double y = cal.rotated ? cal.originY + chartCentreY * cal.unitsPerMmY
                                     : cal.originY - chartCentreY * cal.unitsPerMmY;
        EXPECT_NEAR(picture->x, alongX, 1e-6);
        EXPECT_NEAR(picture->y, y, 1e-6);
    }
}

TEST(ProjectToPictureTest, PictureToSkyToPictureOnEveryChart) {
    for (int mapNumber = 1; mapNumber <= 9; ++mapNumber) {
        SCOPED_TRACE(mapNumber);
        const ChartCalibration& cal = Chart(mapNumber);
        for (const PicturePosition& position : FrameGrid(cal, 40)) {
            const auto sky =
                SkyFromPlaneUnrounded(cal, PlaneCoordinates(cal, static_cast<float>(position.x),
                                                            static_cast<float>(position.y)));
            if (!sky) {
                continue;  // the pole window of charts 1 to 3
            }
            const auto back = ProjectToPicture(cal, sky->ra, sky->dec);
            ASSERT_TRUE(back.has_value()) << position.x << "," << position.y;
            const double error = std::hypot(back->x - position.x, back->y - position.y);
            EXPECT_LT(error, 1e-6)
                << position.x << "," << position.y << " -> " << sky->ra << "," << sky->dec;
        }
    }
}

TEST(ProjectToPictureTest, SkyToPictureToConvertPointOnEveryChart) {
    for (int mapNumber = 1; mapNumber <= 9; ++mapNumber) {
        SCOPED_TRACE(mapNumber);
        const ChartCalibration& cal = Chart(mapNumber);
        const auto centre = SkyFromPlaneUnrounded(cal, {0, 0});
        ASSERT_TRUE(centre.has_value());
        int onChart = 0;
        for (double dRa = -90; dRa <= 90; dRa += 2.5) {
            for (double dec = -89.5; dec <= 89.5; dec += 1.25) {
                double ra = centre->ra + dRa;
                ra = ra < 0 ? ra + 360 : (ra >= 360 ? ra - 360 : ra);
                const auto picture = ProjectToPicture(cal, ra, dec);
                if (!picture) {
                    continue;
                }
                const PlanePoint plane = PlaneCoordinates(cal, static_cast<float>(picture->x),
                                                          static_cast<float>(picture->y));
                if (std::abs(plane.X) > 1.2 || std::abs(plane.Y) > 1.2) {
                    continue;  // well off the chart
                }
                const auto sky = ConvertPoint(cal, static_cast<float>(picture->x),
                                              static_cast<float>(picture->y));
                if (!sky) {
                    continue;  // the pole window of charts 1 to 3
                }
                ++onChart;
                const double cosDec = std::cos(dec * piValue / 180);
                // Rounding to 0.01 plus the float picture position.
                EXPECT_NEAR(sky->dec, dec, 0.005 + 1e-4) << ra << "," << dec;
                EXPECT_LE(std::abs(DegreeDifference(sky->ra, ra)), 0.005 + 1e-4 / cosDec)
                    << ra << "," << dec << " -> " << sky->ra;
            }
        }
        EXPECT_GT(onChart, 100);
    }
}

TEST(ProjectToPictureTest, HandlesTheRightAscensionWrap) {
    // Chart 6 is centred at 330: 7.7 and 367.7 are the same sky position.
    const ChartCalibration& cal = Chart(6);
    const auto a = ProjectToPicture(cal, 7.7, 3.87);
    const auto b = ProjectToPicture(cal, 367.7, 3.87);
    const auto c = ProjectToPicture(cal, -352.3, 3.87);
    ASSERT_TRUE(a && b && c);
    EXPECT_NEAR(a->x, b->x, 1e-6);
    EXPECT_NEAR(a->y, b->y, 1e-6);
    EXPECT_NEAR(a->x, c->x, 1e-6);
    EXPECT_NEAR(a->y, c->y, 1e-6);
    EXPECT_NEAR(a->x, 9280, 1);
    EXPECT_NEAR(a->y, 1000, 1);
}

TEST(ProjectToPictureTest, NothingForPositionsAQuarterTurnOrMoreAway) {
    for (int mapNumber = 1; mapNumber <= 9; ++mapNumber) {
        SCOPED_TRACE(mapNumber);
        const ChartCalibration& cal = Chart(mapNumber);
        const double centreDec = std::asin(cal.sinCentreDec) * 180 / piValue;
        // The antipode of the tangent point, and a point 120 degrees away.
        EXPECT_FALSE(ProjectToPicture(cal, cal.centreRA + 180.0, -centreDec).has_value());
        EXPECT_FALSE(ProjectToPicture(cal, cal.centreRA + 120.0, 0).has_value());
        EXPECT_TRUE(ProjectToPicture(cal, cal.centreRA + 30.0, centreDec).has_value());
    }
    // The north pole is about 95 degrees from the tangent point of chart 7.
    EXPECT_FALSE(ProjectToPicture(Chart(7), 0, 90).has_value());
    EXPECT_FALSE(ProjectToPicture(Chart(4), 270, 0).has_value());
}

TEST(ProjectToPictureTest, AtThePoleOfTheNorthernChartsGivesAPositionThatReadsBackOrNothing) {
    // The stored constants of charts 1 to 3 do not meet declination 90 at a
    // single point; whatever the projection returns must read back there.
    for (int mapNumber = 1; mapNumber <= 3; ++mapNumber) {
        const ChartCalibration& cal = Chart(mapNumber);
        for (double ra = 0; ra < 360; ra += 15) {
            SCOPED_TRACE(testing::Message() << "chart " << mapNumber << " ra " << ra);
            const auto picture = ProjectToPicture(cal, ra, 90.0);
            if (!picture) {
                continue;
            }
            EXPECT_LT(std::abs(picture->x), 1e6);
            EXPECT_LT(std::abs(picture->y), 1e6);
            const auto sky =
                SkyFromPlaneUnrounded(cal, PlaneCoordinates(cal, static_cast<float>(picture->x),
                                                            static_cast<float>(picture->y)));
            if (sky) {
                EXPECT_NEAR(sky->dec, 90.0, 0.01);
            }
        }
    }
}

}  // namespace
}  // namespace orvenda
