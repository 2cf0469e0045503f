#pragma once

// The star catalogue extract in data/catalog/, as the chart generator reads it.

#include <QString>
#include <optional>
#include <vector>

namespace orvenda::chartgen {

struct CatalogStar {
    int hip;       // Hipparcos number
    double ra;     // right ascension, degrees 0..360, J2000
    double dec;    // declination, degrees
    double mag;    // visual magnitude
    QString name;  // proper name, empty for most stars
};

struct ConstellationSegment {
    double ra1, dec1;  // degrees
    double ra2, dec2;
};

struct ConstellationLabel {
    QString abbreviation;  // "UMa"
    double ra, dec;        // where the label goes, degrees
};

struct Catalog {
    std::vector<CatalogStar> stars;
    std::vector<ConstellationSegment> lines;
    std::vector<ConstellationLabel> labels;
};

// Given the folder holding stars.csv, constellation_lines.csv and
// constellations.csv; returns their contents, or nothing (with a message in
// *error) when a file is missing or a line does not parse.
std::optional<Catalog> LoadCatalog(const QString& folder, QString* error);

}  // namespace orvenda::chartgen
