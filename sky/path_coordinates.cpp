#include "path_coordinates.h"

#include "calibration.h"
#include "transform.h"

namespace orvenda {

void ComputeCoordinates(PathCoordinates& path) {
    const ChartCalibration* calibration = CalibrationTable::find(path.mapNumber);
    if (calibration == nullptr) {
        return;
    }
    if (const auto begin = ConvertPoint(*calibration, path.beginX, path.beginY)) {
        path.beginRA = begin->ra;
        path.beginDec = begin->dec;
    }
    if (const auto end = ConvertPoint(*calibration, path.endX, path.endY)) {
        path.endRA = end->ra;
        path.endDec = end->dec;
    }
}

}  // namespace orvenda
