// Writes the solar longitude's interpolation nodes over 1900 to 2100 as a C++
// table (the build runs it once), so that a session's solar longitudes cost
// no planetary series in that span. The numbers are written as hexadecimal
// floating-point literals: the table holds exactly what ExactSolarLongitudeNode
// gives.
//
//   orvenda_make_solar_nodes OUTPUT

#include <cstdio>

#include "solar_node.h"
#include "solar_node_range.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by orvenda_make_solar_nodes when the program is built.\n");
    for (long long index = orvenda::firstTabulatedSolarNode;
         index <= orvenda::lastTabulatedSolarNode; ++index) {
        const orvenda::SolarLongitudeNode node = orvenda::ExactSolarLongitudeNode(index);
        std::fprintf(out, "{%a, %a},\n", node.longitude, node.rate);
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
