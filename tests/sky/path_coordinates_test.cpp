#include "sky/path_coordinates.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "sky/calibration.h"
#include "sky/transform.h"

namespace orvenda {
namespace {

// A picture position on chart 1 whose conversion fails (next to the pole).
std::optional<std::pair<float, float>> FailingPositionOnChart1() {
    const ChartCalibration& cal = *CalibrationTable::find(1);
    for (int y = 1797; y <= 1817; ++y) {
        for (int x = 9252; x <= 9272; ++x) {
            if (!ConvertPoint(cal, static_cast<float>(x), static_cast<float>(y))) {
                return std::pair{static_cast<float>(x), static_cast<float>(y)};
            }
        }
    }
    return std::nullopt;
}

class ComputeCoordinatesTest : public ::testing::Test {
protected:
    PathCoordinates path;
};

TEST_F(ComputeCoordinatesTest, WithoutAChartNothingChanges) {
    for (std::int16_t mapNumber : {std::int16_t{0}, std::int16_t{10}, std::int16_t{-1}}) {
        SCOPED_TRACE(mapNumber);
        PathCoordinates unset;
        unset.mapNumber = mapNumber;
        unset.beginX = 9262;
        unset.beginY = 7803;
        unset.endX = 4000;
        unset.endY = 7803;
        ComputeCoordinates(unset);
        EXPECT_FALSE(unset.beginRA || unset.beginDec || unset.endRA || unset.endDec);

        PathCoordinates set = unset;
        set.beginRA = 1.5;
        set.beginDec = -2.5;
        set.endRA = 3.5;
        set.endDec = -4.5;
        ComputeCoordinates(set);
        EXPECT_EQ(set.beginRA, 1.5);
        EXPECT_EQ(set.beginDec, -2.5);
        EXPECT_EQ(set.endRA, 3.5);
        EXPECT_EQ(set.endDec, -4.5);
        EXPECT_EQ(set.mapNumber, mapNumber);
        EXPECT_EQ(set.beginX, 9262);
    }
}

TEST_F(ComputeCoordinatesTest, ConvertsBothPointsOnEveryCall) {
    path.mapNumber = 1;
    path.beginX = 9262;
    path.beginY = 7803;
    path.endX = 4000;
    path.endY = 7803;
    ComputeCoordinates(path);
    EXPECT_EQ(path.beginRA, 30);
    EXPECT_EQ(path.beginDec, 55.68);
    EXPECT_EQ(path.endRA, 78.05);
    EXPECT_EQ(path.endDec, 44.4);

    // Only the beginning moves, yet the end is converted again as well.
    path.endRA = 1;
    path.endDec = 1;
    path.beginX = 14000;
    ComputeCoordinates(path);
    EXPECT_EQ(path.beginRA, 344.95);
    EXPECT_EQ(path.beginDec, 45.98);
    EXPECT_EQ(path.endRA, 78.05);
    EXPECT_EQ(path.endDec, 44.4);
}

TEST_F(ComputeCoordinatesTest, UnplacedPointIsConvertedFromTheOrigin) {
    path.mapNumber = 2;
    path.beginX = 9262;
    path.beginY = 7822;
    ComputeCoordinates(path);
    EXPECT_EQ(path.endRA, 248.84);
    EXPECT_EQ(path.endDec, 49.92);
}

TEST_F(ComputeCoordinatesTest, FailingEndKeepsItsPreviousResults) {
    const auto failing = FailingPositionOnChart1();
    ASSERT_TRUE(failing.has_value());
    path.mapNumber = 1;
    path.beginX = 9262;
    path.beginY = 7803;
    path.endX = 9262;
    path.endY = 2000;
    ComputeCoordinates(path);
    ASSERT_EQ(path.endRA, 29.95);
    ASSERT_EQ(path.endDec, 89.13);

    path.beginX = 4000;
    path.endX = failing->first;
    path.endY = failing->second;
    ComputeCoordinates(path);
    EXPECT_EQ(path.beginRA, 78.05);
    EXPECT_EQ(path.beginDec, 44.4);
    EXPECT_EQ(path.endRA, 29.95);
    EXPECT_EQ(path.endDec, 89.13);
}

TEST_F(ComputeCoordinatesTest, FailingBeginningKeepsItsPreviousResults) {
    const auto failing = FailingPositionOnChart1();
    ASSERT_TRUE(failing.has_value());
    path.mapNumber = 1;
    path.beginX = failing->first;
    path.beginY = failing->second;
    path.endX = 14000;
    path.endY = 7803;
    ComputeCoordinates(path);
    // Never converted: both stay unset, the end is still converted.
    EXPECT_FALSE(path.beginRA.has_value());
    EXPECT_FALSE(path.beginDec.has_value());
    EXPECT_EQ(path.endRA, 344.95);
    EXPECT_EQ(path.endDec, 45.98);

    path.beginX = 9262;
    path.beginY = 7803;
    ComputeCoordinates(path);
    path.beginX = failing->first;
    path.beginY = failing->second;
    path.endX = 4000;
    ComputeCoordinates(path);
    EXPECT_EQ(path.beginRA, 30);
    EXPECT_EQ(path.beginDec, 55.68);
    EXPECT_EQ(path.endRA, 78.05);
    EXPECT_EQ(path.endDec, 44.4);
}

}  // namespace
}  // namespace orvenda
