#pragma once

// The main window's layout in twips, as pure functions of its outer size.

#include "data_sheet/twips.h"

namespace orvenda {

// Positions the layout pass changes; everything else keeps its design place.
struct MainWindowGeometry {
    TwipsRect frame1{0, 0, 7215, 7095};    // the chart viewport
    TwipsRect picture1{0, 0, 8580, 7260};  // the chart picture, inside frame1
    TwipsRect hscroll1{0, 7080, 7215, 255};
    TwipsRect vscroll2{7200, 0, 255, 7095};
    float rightColumnLeft = 8160;  // Left of every label and field of the right-hand column
    float bottomRowTop = 7440;     // Top of the chart name, Clear and Accept
    float command1Left = 6000;     // Accept
    float command2Left = 4200;     // Clear
    float oldFrameWidth = 7215;    // viewport size before the current layout pass
    float oldFrameHeight = 7095;
};

inline constexpr float minimumOuterWidth = 10000;
inline constexpr float minimumOuterHeight = 8500;

// The layout pass for an outer size of at least the minimum: places the
// viewport, the scroll bars, the right-hand column and the bottom row, and
// moves the picture where its right or bottom edge lies inside the viewport.
void LayOutMainWindow(MainWindowGeometry& geometry, float outerWidth, float outerHeight);

// Rounds to the nearest whole number, halves to even.
int RoundHalfEven(double value);

struct ScrollBarSettings {
    int maximum = 0;
    int largeStep = 0;
    int smallStep = 0;
};

// Given a bar and the viewport's and the picture's extent along it (twips):
// sets the maximum, and the steps unless the picture fits (maximum 0).
// The vertical bar divides before it multiplies, the horizontal one the other
// way round; both round halves to even.
void SetupVerticalScrollBar(ScrollBarSettings& bar, double frameHeight, double pictureHeight);
void SetupHorizontalScrollBar(ScrollBarSettings& bar, double frameWidth, double pictureWidth);

}  // namespace orvenda
