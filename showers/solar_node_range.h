#pragma once

// The nodes the build tabulates: every node an instant from 1900 January 1
// to 2101 January 1 needs (an instant uses the two nodes before it and the
// four from its own on), with a few to spare.

namespace orvenda {

inline constexpr long long firstTabulatedSolarNode = -12180;  // 1899 December 16
inline constexpr long long lastTabulatedSolarNode = 12300;    // 2101 January 11

}  // namespace orvenda
