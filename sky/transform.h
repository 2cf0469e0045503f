#pragma once

// Chart picture position <-> sky position for one chart calibration.
//
// Angles are degrees outside these functions and radians inside them, with
// piValue as pi throughout.

#include <optional>

#include "calibration.h"

namespace orvenda {

struct PlanePoint {
    double X;  // units of planeScale; upright charts: grows rightwards
    double Y;  // upright charts: grows upwards
};

struct SkyPosition {
    double ra;   // right ascension, degrees
    double dec;  // declination, degrees
};

struct PicturePosition {
    double x;  // twips from the image's left edge
    double y;  // twips from the image's top edge
};

// Given a calibration; returns the tangent point's right ascension in radians,
// (centreRA * pi) / 180, multiplied first.
double TangentRA(const ChartCalibration& calibration);

// Given a calibration and a picture position in twips; returns the position's
// plane coordinates.
PlanePoint PlaneCoordinates(const ChartCalibration& calibration, float x, float y);

// Given a calibration and plane coordinates; returns right ascension [0, 360]
// and declination, both in degrees before rounding. Returns nothing where the
// arithmetic fails (q = 0, or 1 - sinDec^2 <= 0).
std::optional<SkyPosition> SkyFromPlaneUnrounded(const ChartCalibration& calibration,
                                                 PlanePoint plane);

// As SkyFromPlaneUnrounded, each result rounded to two decimals.
std::optional<SkyPosition> SkyFromPlane(const ChartCalibration& calibration, PlanePoint plane);

// Given a calibration and a picture position in twips; returns right ascension
// and declination in degrees rounded to two decimals, or nothing where the
// conversion fails. Gives exactly the results of ConvertPointReference, faster.
std::optional<SkyPosition> ConvertPoint(const ChartCalibration& calibration, float x, float y);

namespace detail {

// ConvertPoint computed step by step: plane coordinates, SkyFromPlane, each
// division and rounding as written. ConvertPoint falls back to it next to a
// decision (a halfway hundredth, the 0/360 seam, the pole, q = 0); the tests
// and tools/convertcheck compare the two.
std::optional<SkyPosition> ConvertPointReference(const ChartCalibration& calibration, float x,
                                                 float y);

// ConvertPoint's fast road alone: the rounded results, or nothing where it
// leaves the decision to the reference (which then also tells a failure).
std::optional<SkyPosition> ConvertPointFast(const ChartCalibration& calibration, float x, float y);

}  // namespace detail

// Rounds to two decimals, halves to even, deciding on the double's exact value.
double RoundToHundredths(double value);

// The inverse of ConvertPoint before rounding: given right ascension and
// declination in degrees, returns the picture position in twips. Returns
// nothing for a sky position 90 degrees or more from the tangent point.
std::optional<PicturePosition> ProjectToPicture(const ChartCalibration& calibration, double raDeg,
                                                double decDeg);

}  // namespace orvenda
