#pragma once

// View > Radiants: the active showers' radiants and the picked path's
// extension backwards, drawn on a layer of their own over the chart picture.
// The picture's drawings (the meteor marks) are never touched.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "main_window/chart_overlay.h"
#include "main_window/chart_picture.h"
#include "showers/radiant_drawing.h"
#include "sky/calibration.h"
#include "sky/transform.h"

namespace orvenda {

// What the layer shows on one chart.
struct RadiantScene {
    const ChartCalibration* chart = nullptr;  // none (the title image): nothing is drawn
    QSize imageSize;                          // the chart image, pixels
    struct Radiant {
        QString code;
        SkyPosition position;                 // degrees
        double radius = radiantCircleRadius;  // of its circle, degrees
    };
    std::vector<Radiant> radiants;
    // The picked path, whose extension backwards is drawn.
    std::optional<SkyPosition> pathBegin;
    std::optional<SkyPosition> pathEnd;
};

// The colour of everything the layer draws.
inline const QColor radiantColour{230, 110, 0};

struct RadiantDrawing {
    QImage image;
    // The radiants whose circle or centre shows inside the chart's frame,
    // each labelled with its code.
    int radiantsShown = 0;
    // Where each label went (image pixels), in the order of the scene's
    // radiants that are shown.
    std::vector<QRectF> labels;
};

// Given a scene; returns an image of the chart image's size, transparent
// where nothing is drawn: each radiant's circle of its radius (radiantCircleRadius unless the
// rule allows the picked path another) traced
// through the chart's projection, a cross at the radiant, and the picked
// path's extension backwards as a dashed line, all cut to the chart's frame
// (ChartFrame). Every radiant whose circle shows gets its code as a label
// inside the frame: beside the cross, or inside the circle's visible part
// when the radiant lies off the chart; on the charts that come with the
// program, never on the legend, a star brighter than magnitude 5 or another
// label.
RadiantDrawing DrawRadiants(const RadiantScene& scene);
QImage DrawRadiantScene(const RadiantScene& scene);

// What View > Radiants shows, for the status bar: the number of showers
// active at the date and time and how many of them are on the chart, or why
// nothing is drawn.
struct RadiantsStatus {
    bool chartShown = false;  // a chart, not the title image
    QString date;             // the date and time fields' texts
    QString time;
    bool showerTableRead = true;  // false: the shower table could not be used
    int activeShowers = 0;        // the scene's radiants
    int radiantsShown = 0;        // RadiantDrawing::radiantsShown
};
QString RadiantsStatusText(const RadiantsStatus& status);

// A layer over a chart picture's image that shows a scene at the picture's
// zoom.
class RadiantLayer : public ChartOverlay {
    Q_OBJECT
public:
    explicit RadiantLayer(ChartPicture& picture);

    // Draws the scene over the picture's image and shows the layer.
    void showScene(const RadiantScene& scene);
    // Hides the layer and forgets what it showed.
    void clear();

    // How many radiants the shown scene has on the chart (0 while none is shown).
    int radiantsShown() const { return radiantsShown_; }

private:
    int radiantsShown_ = 0;
};

}  // namespace orvenda
