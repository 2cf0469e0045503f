#pragma once

// Keeps a chart's legend, labels and star names off its stars and off each
// other.

#include <QImage>
#include <QRectF>
#include <QStringList>
#include <optional>
#include <vector>

#include "tools/chartgen/catalog.h"

namespace orvenda::chartgen {

// No legend, label or name may cover a star brighter than this magnitude.
inline constexpr double kUncoveredMagnitude = 5.0;

// Width of the white ring around every star disc that keeps lines off it.
inline constexpr double kHaloWidth = 1.2;

// A star as drawn on one chart, in painter coordinates (pixel (i, j) covers
// [i, i + 1) x [j, j + 1)).
struct StarDisc {
    QPointF centre;
    double radius;
    const CatalogStar* star;
};

// A place an item could go, and how much it is preferred there (lower is
// better).
struct Candidate {
    QRectF rect;
    double cost;
};

class ChartLayout {
public:
    // Given the discs of every star drawn on the chart.
    explicit ChartLayout(std::vector<StarDisc> discs);

    const std::vector<StarDisc>& discs() const { return discs_; }

    // Of the candidates lying wholly inside area, clear of the stars brighter
    // than kUncoveredMagnitude and of everything placed so far, returns the
    // one of lowest cost, counting faintStarCost for each fainter star it
    // covers, and keeps its place; nothing when none qualifies.
    std::optional<QRectF> Place(const std::vector<Candidate>& candidates, const QRectF& area,
                                double faintStarCost);

    // True when one of the candidates lies wholly inside area, clear of every
    // star and of everything placed so far.
    bool HasClearPlace(const std::vector<Candidate>& candidates, const QRectF& area) const;

    // Keeps a place without any check.
    void Reserve(const QRectF& rect) { placed_.push_back(rect); }

    // The number of drawn stars, of any magnitude, whose disc rect covers.
    int StarsCovered(const QRectF& rect) const;

    // Names (or Hipparcos numbers) of the stars brighter than
    // kUncoveredMagnitude inside frame that any kept place covers, or whose
    // disc is not dark in image; empty when every one shows.
    QStringList HiddenBrightStars(const QImage& image, const QRectF& frame) const;

private:
    bool CoversBrightStar(const QRectF& rect) const;
    bool OverlapsPlaced(const QRectF& rect) const;

    std::vector<StarDisc> discs_;
    std::vector<QRectF> placed_;
};

}  // namespace orvenda::chartgen
