#pragma once

// The shower table that comes with the program, read for the tests.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "showers/shower_table.h"

#ifndef ORVENDA_SOURCE_DIR
#define ORVENDA_SOURCE_DIR "."
#endif

namespace orvenda::test_support {

inline std::string ProjectTableText() {
    std::ifstream file(ORVENDA_SOURCE_DIR "/data/showers/showers.csv", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The parsed table; an empty table (and a failed test) when it cannot be read.
inline const ShowerTable& ProjectTable() {
    static const ShowerTable table = [] {
        const ShowerTableReading reading = ParseShowerTable(ProjectTableText());
        EXPECT_TRUE(reading.ok()) << DescribeTableError(reading);
        return reading.showers;
    }();
    return table;
}

// The shower of the table with that code, or nullptr.
inline const Shower* FindShower(const ShowerTable& table, std::string_view code) {
    for (const Shower& shower : table) {
        if (shower.code == code) {
            return &shower;
        }
    }
    return nullptr;
}

}  // namespace orvenda::test_support
