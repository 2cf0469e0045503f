#pragma once

// Meteors that save, each with texts of its own drawn from its id.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QLatin1Char>
#include <QString>
#include <cstdint>
#include <vector>

#include "session/session_file.h"
#include "session/session_table.h"

namespace orvenda::test_support {

inline MeteorRecord SavableMeteor(int id) {
    MeteorRecord row;
    row.x1 = QString::number(id % 3000);
    row.y1 = QString::number(id % 2000);
    row.x2 = QString::number(id % 3000 + 40);
    row.y2 = QString::number(id % 2000 + 40);
    row.rightasc1 = QString::number((id % 36000) / 100.0);
    row.decl1 = QString::number((id % 9000) / 100.0);
    row.rightasc2 = QString::number((id % 35000) / 100.0);
    row.decl2 = QString::number(-(id % 8000) / 100.0);
    row.mag = QString::number(id % 7 - 1);
    row.observ = QStringLiteral("OBS%1").arg(id % 5);
    row.header = QStringLiteral("session %1").arg(id);
    row.time = QStringLiteral("23:%1").arg(id % 60, 2, 10, QLatin1Char('0'));
    row.date = QStringLiteral("2024-08-12");
    row.vel = QString::number(id % 5 + 1);
    row.place = QStringLiteral("P%1").arg(id % 9);
    row.number = QString::number(id % 30000);
    return row;
}

// The bytes of a session file with the rows, every record carrying the chart.
inline QByteArray SessionBytes(const std::vector<MeteorRecord>& rows, std::int16_t chart) {
    SessionTable table;
    EXPECT_TRUE(table.appendAll(rows));
    const EncodedSession encoded = EncodeSession(table, chart);
    EXPECT_FALSE(encoded.failure.has_value());
    return encoded.bytes;
}

}  // namespace orvenda::test_support
