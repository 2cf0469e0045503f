#pragma once

// The table of meteor showers: each shower's radiant at a reference solar
// longitude, its daily drift and its active span.
//
// The table is CSV text with a header row naming the columns (UTF-8, comma
// separated, RFC 4180 quoting, CRLF or LF line ends). Columns are found by
// name, in any order; unknown columns are ignored. Needed: iau_no, code,
// lsun_peak_deg, ra_deg, dec_deg, dra_per_deg_lsun, ddec_per_deg_lsun,
// lsun_begin_deg, lsun_end_deg. Read when present: name, vg_km_s, source.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvenda {

struct Shower {
    int iauNumber = 0;
    std::string code;  // three letters in the IAU list, e.g. "PER"
    std::string name;
    double peakLongitude = 0;         // solar longitude (J2000) of the radiant below, degrees
    double ra = 0;                    // J2000 radiant at peakLongitude, degrees [0, 360]
    double dec = 0;                   // degrees [-90, 90]
    std::optional<double> raDrift;    // degrees per degree of solar longitude; none = unknown
    std::optional<double> decDrift;   // (an unknown drift counts as 0 in use)
    std::optional<double> velocity;   // geocentric, km/s
    std::optional<double> spanBegin;  // active span in solar longitude, degrees; both or none;
    std::optional<double> spanEnd;    // wraps through 0 when spanBegin > spanEnd
    std::string source;
};

using ShowerTable = std::vector<Shower>;

struct ShowerTableReading {
    ShowerTable showers;  // in table order; empty when refused
    int errorLine = 0;    // non-zero: the table is refused; the line (1 = header row)
    std::string error;    // what is wrong on that line
    bool ok() const { return errorLine == 0; }
};

// Given the CSV text of a shower table; returns its showers, or the first line
// that cannot be used and what is wrong with it. Numbers are read with a dot
// as decimal point whatever the locale; a table without showers is refused.
ShowerTableReading ParseShowerTable(std::string_view text);

// Given a refused reading; returns "line N: what is wrong".
std::string DescribeTableError(const ShowerTableReading& reading);

}  // namespace orvenda
