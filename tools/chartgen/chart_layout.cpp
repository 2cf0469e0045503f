#include "tools/chartgen/chart_layout.h"

#include <QColor>
#include <cmath>
#include <limits>

namespace orvenda::chartgen {

namespace {

// Space kept between a disc's halo and anything placed beside it.
constexpr double kDiscClearance = 0.8;

// Space kept between two placed items.
constexpr double kItemSpacing = 3;

// True when rect comes within the disc, its halo or the clearance around it.
bool Touches(const QRectF& rect, const StarDisc& disc) {
    const double reach = disc.radius + kHaloWidth + kDiscClearance;
    const double dx =
        std::max({rect.left() - disc.centre.x(), 0.0, disc.centre.x() - rect.right()});
    const double dy =
        std::max({rect.top() - disc.centre.y(), 0.0, disc.centre.y() - rect.bottom()});
    return dx * dx + dy * dy < reach * reach;
}

bool IsBright(const StarDisc& disc) {
    return disc.star->mag < kUncoveredMagnitude;
}

QString StarName(const CatalogStar& star) {
    return star.name.isEmpty() ? QStringLiteral("HIP %1").arg(star.hip) : star.name;
}

}  // namespace

ChartLayout::ChartLayout(std::vector<StarDisc> discs) : discs_(std::move(discs)) {}

bool ChartLayout::CoversBrightStar(const QRectF& rect) const {
    for (const StarDisc& disc : discs_) {
        if (IsBright(disc) && Touches(rect, disc)) {
            return true;
        }
    }
    return false;
}

int ChartLayout::StarsCovered(const QRectF& rect) const {
    int count = 0;
    for (const StarDisc& disc : discs_) {
        count += Touches(rect, disc) ? 1 : 0;
    }
    return count;
}

bool ChartLayout::OverlapsPlaced(const QRectF& rect) const {
    const QRectF spaced = rect.adjusted(-kItemSpacing, -kItemSpacing, kItemSpacing, kItemSpacing);
    return std::any_of(placed_.begin(), placed_.end(),
                       [&](const QRectF& other) { return other.intersects(spaced); });
}

bool ChartLayout::HasClearPlace(const std::vector<Candidate>& candidates,
                                const QRectF& area) const {
    return std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& candidate) {
        return area.contains(candidate.rect) && !OverlapsPlaced(candidate.rect) &&
               StarsCovered(candidate.rect) == 0;
    });
}

std::optional<QRectF> ChartLayout::Place(const std::vector<Candidate>& candidates,
                                         const QRectF& area, double faintStarCost) {
    const Candidate* best = nullptr;
    double bestCost = std::numeric_limits<double>::infinity();
    for (const Candidate& candidate : candidates) {
        if (candidate.cost >= bestCost || !area.contains(candidate.rect)) {
            continue;
        }
        if (OverlapsPlaced(candidate.rect) || CoversBrightStar(candidate.rect)) {
            continue;
        }
        const double cost = candidate.cost + faintStarCost * StarsCovered(candidate.rect);
        if (cost < bestCost) {
            bestCost = cost;
            best = &candidate;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    placed_.push_back(best->rect);
    return best->rect;
}

QStringList ChartLayout::HiddenBrightStars(const QImage& image, const QRectF& frame) const {
    QStringList hidden;
    for (const StarDisc& disc : discs_) {
        if (!IsBright(disc) || !frame.contains(disc.centre)) {
            continue;
        }
        bool shows = std::none_of(placed_.begin(), placed_.end(),
                                  [&](const QRectF& rect) { return Touches(rect, disc); });
        // Every pixel well inside the disc must be dark.
        const double inner = std::max(disc.radius - 1.2, 0.75);
        for (int y = static_cast<int>(disc.centre.y() - inner);
             shows && y <= static_cast<int>(disc.centre.y() + inner); ++y) {
            for (int x = static_cast<int>(disc.centre.x() - inner);
                 x <= static_cast<int>(disc.centre.x() + inner); ++x) {
                if (std::hypot(x + 0.5 - disc.centre.x(), y + 0.5 - disc.centre.y()) <= inner &&
                    image.valid(x, y) && qGray(image.pixel(x, y)) >= 96) {
                    shows = false;
                    break;
                }
            }
        }
        if (!shows) {
            hidden << StarName(*disc.star);
        }
    }
    return hidden;
}

}  // namespace orvenda::chartgen
