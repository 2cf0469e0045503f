#include "session/text_export.h"

#include <gtest/gtest.h>

namespace orvenda {
namespace {

// Two meteors with the values that make layouts go wrong: empty, comma,
// quote, blank and lower-case texts.
SessionTable SmallTable() {
    MeteorRecord first;
    first.x1 = "975";  // positions are not exported
    first.rightasc1 = "97.5";
    first.decl1 = "-7.3";
    first.rightasc2 = "";
    first.decl2 = "0";
    first.mag = "2,5";
    first.vel = "say \"fast\"";
    first.place = "Big Hill";
    first.observ = QString::fromUtf8("abé");
    first.header = "h";
    first.date = "2024-08-12";
    first.time = "23:10";
    first.number = "";

    MeteorRecord second;
    second.rightasc1 = "1";
    second.decl1 = "2";
    second.rightasc2 = "3";
    second.decl2 = "4";
    second.mag = "5";
    second.vel = "6";
    second.place = "7";
    second.observ = "OBS";
    second.header = "9";
    second.date = "10";
    second.time = "11";
    second.number = "12";

    SessionTable table;
    EXPECT_TRUE(table.append(first));
    EXPECT_TRUE(table.append(second));
    return table;
}

struct LayoutCase {
    SeparatorCode code;
    QByteArray expected;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << "separator code " << static_cast<int>(c.code);
}

class ExportLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ExportLayout, TwelveFieldsPerLineEndedByCrLf) {
    const SessionTable table = SmallTable();
    EXPECT_EQ(ExportLines(table, GetParam().code), GetParam().expected);
    EXPECT_EQ(table.field(0, Column::observ), QString::fromUtf8("abé"))
        << "exporting leaves the table alone";
}

INSTANTIATE_TEST_SUITE_P(
    AllLayouts, ExportLayout,
    testing::Values(
        LayoutCase{
            SeparatorCode::comma,
            "\"97.5\",\"-7.3\",\"\",\"0\",\"2,5\",\"say \"\"fast\"\"\",\"Big Hill\","
            "\"AB\xC9\",\"h\",\"2024-08-12\",\"23:10\",\"\"\r\n"
            "\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"OBS\",\"9\",\"10\",\"11\",\"12\"\r\n"},
        LayoutCase{
            SeparatorCode::tab,
            "97.5\t-7.3\t\t0\t2,5\tsay \"fast\"\tBig Hill\tAB\xC9\th\t2024-08-12\t23:10\t\r\n"
            "1\t2\t3\t4\t5\t6\t7\tOBS\t9\t10\t11\t12\r\n"},
        LayoutCase{SeparatorCode::space,
                   "97.5 -7.3  0 2,5 say \"fast\" Big Hill AB\xC9 h 2024-08-12 23:10 \r\n"
                   "1 2 3 4 5 6 7 OBS 9 10 11 12\r\n"}));

TEST(ExportLines, EmptyTableGivesNoBytes) {
    for (SeparatorCode code : {SeparatorCode::comma, SeparatorCode::tab, SeparatorCode::space}) {
        EXPECT_TRUE(ExportLines(SessionTable(), code).isEmpty());
    }
}

TEST(ExportLines, WritesWindows1252) {
    MeteorRecord record;
    record.place = QString::fromUtf8("€\U0001F600Ω");
    record.observ = QString::fromUtf8("ÿ");  // upper case Ÿ is 0x9F in Windows-1252
    SessionTable table;
    ASSERT_TRUE(table.append(record));
    EXPECT_EQ(ExportLines(table, SeparatorCode::tab),
              QByteArray("\t\t\t\t\t\t\x80??\t\x9F\t\t\t\t\r\n"));
}

}  // namespace
}  // namespace orvenda
