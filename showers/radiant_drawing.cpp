#include "radiant_drawing.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace orvenda {

namespace {

using Vector = std::array<double, 3>;

constexpr int kCirclePoints = 120;  // 3 degrees apart

// Given a picture position; true when it lies within the picture's size of
// the picture (far enough out to be invisible, near enough for any painter).
bool NearPicture(PicturePosition point, PictureSize picture) {
    return point.x >= -picture.width && point.x <= 2 * picture.width &&
           point.y >= -picture.height && point.y <= 2 * picture.height;
}

// The point of the circle of `radius` (radians) around `centre` at position
// angle `angle` (radians), as right ascension and declination in degrees.
SkyPosition CirclePoint(const Vector& centre, const Vector& u, const Vector& v, double radius,
                        double angle) {
    Vector point;
    for (int i = 0; i < 3; ++i) {
        point[static_cast<std::size_t>(i)] =
            std::cos(radius) * centre[static_cast<std::size_t>(i)] +
            std::sin(radius) * (std::cos(angle) * u[static_cast<std::size_t>(i)] +
                                std::sin(angle) * v[static_cast<std::size_t>(i)]);
    }
    double ra = 0;
    double dec = 0;
    eraC2s(point.data(), &ra, &dec);
    return {eraAnp(ra) * ERFA_DR2D, dec * ERFA_DR2D};
}

}  // namespace

std::vector<PictureLine> RadiantCircle(const ChartCalibration& calibration, SkyPosition radiant,
                                       PictureSize picture, double radius) {
    // Two unit vectors across the radiant's direction: towards the east and
    // towards the north (any pair at right angles does near a pole).
    Vector centre;
    eraS2c(radiant.ra * ERFA_DD2R, radiant.dec * ERFA_DD2R, centre.data());
    Vector pole{0, 0, 1};
    Vector across;
    eraPxp(pole.data(), centre.data(), across.data());
    double modulus = 0;
    Vector u;
    eraPn(across.data(), &modulus, u.data());
    if (modulus < 1e-9) {
        u = {1, 0, 0};
    }
    Vector v;
    eraPxp(centre.data(), u.data(), v.data());

    std::array<std::optional<PicturePosition>, kCirclePoints> points;
    int missing = -1;
    for (int k = 0; k < kCirclePoints; ++k) {
        const SkyPosition sky =
            CirclePoint(centre, u, v, radius * ERFA_DD2R, ERFA_D2PI * k / kCirclePoints);
        std::optional<PicturePosition> point = ProjectToPicture(calibration, sky.ra, sky.dec);
        if (point && NearPicture(*point, picture)) {
            points[static_cast<std::size_t>(k)] = point;
        } else {
            missing = k;
        }
    }

    std::vector<PictureLine> lines;
    if (missing < 0) {
        PictureLine closed;
        for (const auto& point : points) {
            closed.push_back(*point);
        }
        closed.push_back(*points[0]);
        lines.push_back(std::move(closed));
        return lines;
    }
    // Start after a point left out, so that no line is cut where the trace began.
    PictureLine line;
    for (int step = 1; step <= kCirclePoints; ++step) {
        const auto& point = points[static_cast<std::size_t>((missing + step) % kCirclePoints)];
        if (point) {
            line.push_back(*point);
            continue;
        }
        if (line.size() >= 2) {
            lines.push_back(std::move(line));
        }
        line.clear();
    }
    return lines;
}

std::optional<PictureSegment> BackExtension(const ChartCalibration& calibration, SkyPosition begin,
                                            SkyPosition end, PictureSize picture) {
    const std::optional<PicturePosition> from = ProjectToPicture(calibration, begin.ra, begin.dec);
    const std::optional<PicturePosition> to = ProjectToPicture(calibration, end.ra, end.dec);
    if (!from || !to) {
        return std::nullopt;
    }
    const double start[2] = {from->x, from->y};
    const double direction[2] = {from->x - to->x, from->y - to->y};
    const double limit[2] = {picture.width, picture.height};
    if (direction[0] == 0 && direction[1] == 0) {
        return std::nullopt;
    }
    // The part of the ray start + t * direction, t >= 0, inside the picture.
    double first = 0;
    double last = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 2; ++axis) {
        if (direction[axis] == 0) {
            if (start[axis] < 0 || start[axis] > limit[axis]) {
                return std::nullopt;
            }
            continue;
        }
        const double a = (0 - start[axis]) / direction[axis];
        const double b = (limit[axis] - start[axis]) / direction[axis];
        first = std::max(first, std::min(a, b));
        last = std::min(last, std::max(a, b));
    }
    if (!(first < last)) {
        return std::nullopt;
    }
    return PictureSegment{{start[0] + first * direction[0], start[1] + first * direction[1]},
                          {start[0] + last * direction[0], start[1] + last * direction[1]}};
}

}  // namespace orvenda
