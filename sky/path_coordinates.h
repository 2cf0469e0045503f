#pragma once

// The coordinates of the meteor path being picked, and their computation.

#include <cstdint>
#include <optional>

namespace orvenda {

struct PathCoordinates {
    std::int16_t mapNumber = 0;  // chart shown, 1 to 9; 0 = none
    float beginX = 0;            // picked positions, twips
    float beginY = 0;
    float endX = 0;
    float endY = 0;
    std::optional<double> beginRA;  // results in degrees; unset until first computed
    std::optional<double> beginDec;
    std::optional<double> endRA;
    std::optional<double> endDec;
};

// Converts the beginning and then the end with the chart of mapNumber. With
// no chart nothing changes. A point whose conversion fails keeps both of its
// previous results.
void ComputeCoordinates(PathCoordinates& path);

}  // namespace orvenda
