#include "data_sheet/data_sheet_layout.h"

namespace orvenda {

DataSheetLayout LayOutDataSheet(float outerWidth, float outerHeight) {
    const float left = dataSheetGridLeft;
    const float top = dataSheetGridTop;
    const float buttonWidth = dataSheetButtonWidth;
    const float buttonHeight = dataSheetButtonHeight;

    DataSheetLayout layout{};
    layout.gridLeft = left;
    layout.gridTop = top;
    layout.gridWidth = outerWidth - 3.0f * left;
    layout.gridHeight = outerHeight - top - 2.0f * buttonHeight - 4.0f * top;
    layout.deleteLeft = outerWidth - 2.0f * left - 2.0f * buttonWidth;
    // Close is placed by the Delete button's width, not its own.
    layout.closeLeft = outerWidth - left - buttonWidth;
    layout.deleteTop = outerHeight - 3.0f * top - 2.0f * buttonHeight;
    layout.closeTop = layout.deleteTop;
    return layout;
}

}  // namespace orvenda
