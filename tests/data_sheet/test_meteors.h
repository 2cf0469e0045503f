#pragma once

// Meteors whose sixteen fields are all different, so that a field that moves
// on its own (or a column shown in the wrong place) is visible.

#include <QString>
#include <vector>

#include "session/session_table.h"

namespace orvenda::testing {

inline MeteorRecord TestMeteor(int id) {
    MeteorRecord record;
    for (int c = 0; c < columnCount; ++c) {
        record.field(static_cast<Column>(c)) = QStringLiteral("c%1m%2").arg(c).arg(id);
    }
    return record;
}

inline std::vector<MeteorRecord> TestMeteors(int first, int count) {
    std::vector<MeteorRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int id = first; id < first + count; ++id) {
        records.push_back(TestMeteor(id));
    }
    return records;
}

}  // namespace orvenda::testing
