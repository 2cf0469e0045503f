#include "showers/radiant_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sky/calibration.h"
#include "sky/transform.h"

namespace orvenda {
namespace {

const ChartCalibration& Chart(int mapNumber) {
    return *CalibrationTable::find(mapNumber);
}

// The sky position of a picture position before rounding.
SkyPosition SkyAt(const ChartCalibration& chart, PicturePosition point) {
    const auto sky = SkyFromPlaneUnrounded(
        chart, PlaneCoordinates(chart, static_cast<float>(point.x), static_cast<float>(point.y)));
    EXPECT_TRUE(sky.has_value());
    return sky.value_or(SkyPosition{0, 0});
}

double Separation(SkyPosition a, SkyPosition b) {
    const double d2r = M_PI / 180;
    const double c = std::sin(a.dec * d2r) * std::sin(b.dec * d2r) +
                     std::cos(a.dec * d2r) * std::cos(b.dec * d2r) * std::cos((a.ra - b.ra) * d2r);
    return std::acos(std::clamp(c, -1.0, 1.0)) / d2r;
}

std::size_t PointCount(const std::vector<PictureLine>& lines) {
    std::size_t count = 0;
    for (const PictureLine& line : lines) {
        count += line.size();
    }
    return count;
}

TEST(RadiantCircleTest, AWholeCircleIsOneClosedLineAtTheRadius) {
    for (int map : {1, 5, 6, 9}) {
        const ChartCalibration& chart = Chart(map);
        // The sky at the middle of the picture.
        const SkyPosition radiant = SkyAt(chart, {9300, 7800});
        const std::vector<PictureLine> lines = RadiantCircle(chart, radiant, chartPictureSize);
        ASSERT_EQ(lines.size(), 1u) << "chart " << map;
        const PictureLine& line = lines[0];
        ASSERT_EQ(line.size(), 121u);
        EXPECT_EQ(line.front().x, line.back().x);
        EXPECT_EQ(line.front().y, line.back().y);
        for (const PicturePosition& point : line) {
            EXPECT_NEAR(Separation(SkyAt(chart, point), radiant), radiantCircleRadius, 1e-3)
                << "chart " << map << " at " << point.x << ", " << point.y;
        }
    }
}

TEST(RadiantCircleTest, TakesTheRadiusAsGiven) {
    const ChartCalibration& chart = Chart(1);
    const SkyPosition radiant{30, 55.68};
    const std::vector<PictureLine> lines = RadiantCircle(chart, radiant, chartPictureSize, 3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(Separation(SkyAt(chart, lines[0][17]), radiant), 3, 1e-3);
}

TEST(RadiantCircleTest, ACircleAroundThePoleIsDrawnToo) {
    const ChartCalibration& chart = Chart(1);
    const std::vector<PictureLine> lines = RadiantCircle(chart, {0, 90}, chartPictureSize);
    ASSERT_EQ(lines.size(), 1u);
    for (const PicturePosition& point : lines[0]) {
        EXPECT_NEAR(SkyAt(chart, point).dec, 90 - radiantCircleRadius, 1e-3);
    }
}

TEST(RadiantCircleTest, PointsThatDoNotProjectSplitTheCircle) {
    const ChartCalibration& chart = Chart(1);  // tangent point (30, 55.68)
    // 88 degrees from the tangent point: part of the circle is beyond 90.
    const SkyPosition radiant{30, 55.68 - 88};
    const std::vector<PictureLine> lines = RadiantCircle(chart, radiant, {1e12, 1e12});
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(PointCount(lines), 120u);
    for (const PictureLine& line : lines) {
        EXPECT_GE(line.size(), 2u);
    }
    // An open arc is one line: the trace starts after a missing point.
    EXPECT_EQ(lines.size(), 1u);
}

TEST(RadiantCircleTest, PointsFarOutsideThePictureAreLeftOut) {
    const ChartCalibration& chart = Chart(1);
    // Beside the picture's right edge: the circle's far side is more than a
    // picture's width out only when the picture is small.
    const SkyPosition radiant = SkyAt(chart, {18600, 7800});
    EXPECT_EQ(PointCount(RadiantCircle(chart, radiant, chartPictureSize)), 121u);
    const std::vector<PictureLine> small = RadiantCircle(chart, radiant, {1000, 15675});
    EXPECT_LT(PointCount(small), 121u);
    for (const PictureLine& line : small) {
        for (const PicturePosition& point : line) {
            EXPECT_LE(point.x, 2000);
        }
    }
    // The other side of the sky: nothing.
    EXPECT_TRUE(RadiantCircle(chart, {210, -55.68}, chartPictureSize).empty());
}

TEST(BackExtensionTest, RunsFromTheBeginningAwayFromTheEndToTheEdge) {
    const ChartCalibration& chart = Chart(1);
    struct Case {
        PicturePosition begin, end;
        PicturePosition edge;  // where the extension must leave the picture
    };
    const Case cases[] = {
        {{9000, 7800}, {10000, 7800}, {0, 7800}},   {{9000, 7800}, {8000, 7800}, {18600, 7800}},
        {{9000, 7800}, {9000, 9000}, {9000, 0}},    {{9000, 7800}, {10000, 8800}, {1200, 0}},
        {{3000, 12000}, {2000, 13000}, {15000, 0}},
    };
    for (const Case& c : cases) {
        const SkyPosition begin = SkyAt(chart, c.begin);
        const SkyPosition end = SkyAt(chart, c.end);
        const auto segment = BackExtension(chart, begin, end, chartPictureSize);
        ASSERT_TRUE(segment.has_value());
        EXPECT_NEAR(segment->from.x, c.begin.x, 0.5);
        EXPECT_NEAR(segment->from.y, c.begin.y, 0.5);
        EXPECT_NEAR(segment->to.x, c.edge.x, 0.5) << c.begin.x << ", " << c.begin.y;
        EXPECT_NEAR(segment->to.y, c.edge.y, 0.5) << c.begin.x << ", " << c.begin.y;
    }
}

TEST(BackExtensionTest, IsCutToThePicture) {
    const ChartCalibration& chart = Chart(1);
    // A beginning left of the picture, the extension running right across it.
    const auto across = BackExtension(chart, SkyAt(chart, {-2000, 5000}),
                                      SkyAt(chart, {-3000, 5000}), chartPictureSize);
    ASSERT_TRUE(across.has_value());
    EXPECT_NEAR(across->from.x, 0, 0.5);
    EXPECT_NEAR(across->to.x, 18600, 0.5);
    EXPECT_NEAR(across->to.y, 5000, 0.5);
    // Running away from the picture: nothing.
    EXPECT_FALSE(BackExtension(chart, SkyAt(chart, {-2000, 5000}), SkyAt(chart, {-1000, 5000}),
                               chartPictureSize));
    // A path of no length, and a point that does not project: nothing.
    EXPECT_FALSE(BackExtension(chart, {30, 50}, {30, 50}, chartPictureSize));
    EXPECT_FALSE(BackExtension(chart, {30, 50}, {210, -50}, chartPictureSize));
}

}  // namespace
}  // namespace orvenda
