#include "session/session_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvenda {
namespace {

MeteorRecord NumberedRow(int n) {
    MeteorRecord record;
    record.number = QString::number(n);
    return record;
}

TEST(SessionTable, AppendKeepsOrderAndRemoveMovesRowsUp) {
    SessionTable table;
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(table.append(NumberedRow(n)));
    }
    table.removeRow(1);
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.field(0, Column::number), "0");
    EXPECT_EQ(table.field(1, Column::number), "2");
    EXPECT_EQ(table.field(2, Column::number), "3");

    table.removeRow(-1);
    table.removeRow(3);
    EXPECT_EQ(table.rowCount(), 3) << "an index that is no row removes nothing";

    table.removeAll();
    EXPECT_EQ(table.rowCount(), 0);
}

TEST(SessionTable, FieldNamesEveryColumn) {
    MeteorRecord record;
    for (int c = 0; c < columnCount; ++c) {
        record.field(static_cast<Column>(c)) = QString::number(c);
    }
    // The column order is the order in which a row is appended.
    const QString expected[columnCount] = {
        record.x1,        record.y1,    record.x2,    record.y2,     record.rightasc1, record.decl1,
        record.rightasc2, record.decl2, record.mag,   record.observ, record.header,    record.time,
        record.date,      record.vel,   record.place, record.number};
    for (int c = 0; c < columnCount; ++c) {
        EXPECT_EQ(expected[c], QString::number(c)) << "column " << c;
        EXPECT_FALSE(ColumnDisplayName(static_cast<Column>(c)).isEmpty());
    }
    EXPECT_EQ(ColumnDisplayName(Column::number), "meteor number");
    EXPECT_EQ(ColumnDisplayName(Column::rightasc1), "beg RA");
}

TEST(SessionTable, FullTableRefusesAppendAndChangesNothing) {
    SessionTable table;
    std::vector<MeteorRecord> rows(SessionTable::maxRows - 1, NumberedRow(7));
    ASSERT_TRUE(table.appendAll(rows));
    ASSERT_FALSE(table.isFull());
    ASSERT_TRUE(table.append(NumberedRow(32767)));
    ASSERT_TRUE(table.isFull());
    EXPECT_EQ(table.rowCount(), 32767);

    EXPECT_FALSE(table.append(NumberedRow(1)));
    EXPECT_EQ(table.rowCount(), 32767);
    EXPECT_EQ(table.field(32766, Column::number), "32767");
}

TEST(SessionTable, AppendAllIsAllOrNothing) {
    SessionTable table;
    ASSERT_TRUE(table.append(NumberedRow(1)));
    std::vector<MeteorRecord> tooMany(SessionTable::maxRows, NumberedRow(2));
    EXPECT_FALSE(table.appendAll(tooMany));
    EXPECT_EQ(table.rowCount(), 1);

    std::vector<MeteorRecord> justEnough(SessionTable::maxRows - 1, NumberedRow(2));
    EXPECT_TRUE(table.appendAll(justEnough));
    EXPECT_EQ(table.rowCount(), SessionTable::maxRows);
    EXPECT_TRUE(table.appendAll({})) << "nothing to add always fits";
}

TEST(RowText, NineFieldsInGridOrderJoinedByTabs) {
    MeteorRecord record;
    record.number = "12";
    record.rightasc1 = "97.5";
    record.decl1 = "-7.3";
    record.rightasc2 = "101.25";
    record.decl2 = "0";
    record.vel = "3";
    record.mag = "2";
    record.place = "P1";
    record.observ = "ab";
    record.x1 = "975";  // not shown in the data sheet
    record.header = "h";
    EXPECT_EQ(rowText(record), "12\t97.5\t-7.3\t101.25\t0\t3\t2\tP1\tab");

    record.number.clear();
    record.observ.clear();
    EXPECT_EQ(rowText(record), "\t97.5\t-7.3\t101.25\t0\t3\t2\tP1\t")
        << "an empty meteor number gives a leading tab, an empty observer a trailing one";
}

}  // namespace
}  // namespace orvenda
