#include "calibration.h"

namespace orvenda {

namespace {

// The scale figures are kept as they were measured (a figure divided by 2).
constexpr std::array<ChartCalibration, 9> kRows{{
    {104.57 / 2, 109.51 / 2, 112, 15469, false, 30, 0.825902, 0.563814},
    {104.57 / 2, 109.51 / 2, 112, 15488, false, 150, 0.825902, 0.563814},
    {103.82 / 2, 110.07 / 2, 150, 15488, false, 270, 0.825902, 0.563814},
    {104.25 / 2, 109.79 / 2, 131, 98, true, 90, 0.085243, 0.99636},
    {104.25 / 2, 109.79 / 2, 150, 98, true, 210, 0.085243, 0.99636},
    {104.35 / 2, 109.66 / 2, 150, 98, true, 330, 0.085243, 0.99636},
    {104.14 / 2, 109.66 / 2, 150, 15449, false, 30, -0.085243, 0.99636},
    {104.25 / 2, 109.66 / 2, 131, 15488, false, 150, -0.085243, 0.99636},
    {104.46 / 2, 109.66 / 2, 131, 15468, false, 270, -0.085243, 0.99636},
}};

}  // namespace

const ChartCalibration* CalibrationTable::find(int mapNumber) {
    if (mapNumber < 1 || mapNumber > static_cast<int>(kRows.size())) {
        return nullptr;
    }
    return &kRows[static_cast<std::size_t>(mapNumber - 1)];
}

const std::array<ChartCalibration, 9>& CalibrationTable::rows() {
    return kRows;
}

}  // namespace orvenda
