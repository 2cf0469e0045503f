#pragma once

// View > Radiant density: the radiant search's density of possible radiants
// as a translucent heat map over the chart, with a colour scale in a corner
// and the peaks marked and labelled, on a layer of its own. The picture's
// drawings (the meteor marks) are never touched.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "main_window/chart_overlay.h"
#include "main_window/chart_picture.h"
#include "showers/radiant_search.h"
#include "sky/calibration.h"

namespace orvenda {

// The grid cell (RadiantGrid) under the centre of every pixel of a chart
// image, or -1 where the chart gives no position: made once per chart, so
// that a redraw only looks values up.
class ChartCellIndex {
public:
    ChartCellIndex() = default;
    ChartCellIndex(const ChartCalibration& chart, QSize imageSize);

    bool isFor(const ChartCalibration* chart, QSize imageSize) const {
        return chart != nullptr && chart == chart_ && imageSize == size_;
    }
    QSize size() const { return size_; }
    std::int32_t cell(int x, int y) const {
        return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width()) +
                      static_cast<std::size_t>(x)];
    }

private:
    const ChartCalibration* chart_ = nullptr;
    QSize size_;
    std::vector<std::int32_t> cells_;
};

// What the layer shows on one chart.
struct RadiantDensityScene {
    const ChartCalibration* chart = nullptr;  // none (the title image): nothing is drawn
    QSize imageSize;                          // the chart image, pixels
    std::vector<float> density;               // per grid cell (RadiantSearchResult::density)
    std::vector<RadiantPeak> peaks;           // marked and labelled with their numbers, from 1
    std::optional<std::size_t> chosen;        // a peak drawn stronger
    // The chosen peak's member paths (beginning, end), drawn over the map.
    std::vector<std::array<SkyPosition, 2>> memberPaths;
};

// The heat map's colour for a fraction of the largest density shown (0 to 1):
// transparent below 5 %, then from a faint blue through green and yellow to
// an opaque-looking red, never fully opaque.
QColor DensityColour(double fraction);

// The size of the colour scale, pixels.
inline constexpr QSize colourScaleSize{56, 120};

// Where the colour scale goes: the first of the chart image's four corners
// (8 pixels in) whose rectangle of that size, and 4 pixels around it, holds
// no dark pixel (star discs and labels are dark; the paper and the grid are
// light); when none does, the first such place along the edges, every 8
// pixels from the corners on, then anywhere; then the same with the scale
// lying on its side (the size transposed); else the place with the fewest
// dark pixels.
QRect ColourScaleRect(const QImage& chartImage, QSize size = colourScaleSize);

// Given a scene, the chart's cell index (made for the scene's chart and size)
// and where the colour scale goes (ColourScaleRect of the chart image);
// returns an image of the chart image's size, transparent where nothing is
// drawn.
QImage DrawRadiantDensity(const RadiantDensityScene& scene, const ChartCellIndex& index,
                          const QRect& scaleRect);

// A layer over a chart picture's image that shows a scene at the picture's
// zoom.
class RadiantDensityLayer : public ChartOverlay {
    Q_OBJECT
public:
    explicit RadiantDensityLayer(ChartPicture& picture);

    // Draws the scene over the picture's image and shows the layer.
    void showScene(const RadiantDensityScene& scene);
    // Hides the layer and forgets what it showed (the cell index and the
    // colour scale's place are kept for the next scene on the same chart).
    void clear();

private:
    ChartCellIndex index_;
    qint64 scaleImageKey_ = 0;  // the chart image the colour scale's place is for
    QRect scaleRect_;
};

}  // namespace orvenda
