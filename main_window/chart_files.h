#pragma once

#include <QString>

namespace orvenda {

// The image file of chart mapNumber: "maps/mapN.jpg" below the working
// directory when it exists there, else the charts installed with the program
// (share/orvenda2/maps beside the program's bin folder). When neither exists
// the working-directory path is returned, so that a failure names it.
QString ChartImagePath(int mapNumber);

}  // namespace orvenda
