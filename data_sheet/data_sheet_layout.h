#pragma once

// Layout of the data sheet window, in twips, from its outer size.

namespace orvenda {

struct DataSheetLayout {
    float gridLeft, gridTop, gridWidth, gridHeight;
    float deleteLeft, deleteTop, closeLeft, closeTop;
};

inline constexpr float dataSheetGridLeft = 120;
inline constexpr float dataSheetGridTop = 120;
inline constexpr float dataSheetButtonWidth = 1815;  // the Delete button's
inline constexpr float dataSheetButtonHeight = 375;

// Given the window's outer width and height in twips; returns where the grid
// and the two buttons go. Sizes are not clamped.
DataSheetLayout LayOutDataSheet(float outerWidth, float outerHeight);

}  // namespace orvenda

namespace orvenda {

// The window's outer size is its client size plus a fixed frame: the borders
// and caption of a classic desktop window. A fixed frame keeps the layout the
// same on every desktop, whatever the window manager draws.
inline constexpr float dataSheetFrameWidth = 120;   // 4 pixels each side
inline constexpr float dataSheetFrameHeight = 405;  // caption and borders, 27 pixels

}  // namespace orvenda
