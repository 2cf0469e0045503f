#include "session/text_export.h"

#include <gtest/gtest.h>

namespace orvenda {
namespace {

// Two meteors with the values that make layouts go wrong: empty, comma,
// quote, blank and lower-case texts.
SessionTable SmallTable() {
    MeteorRecord first;
    first.x1 = 975;  // positions are not exported
    first.rightasc1 = 97.5;
    first.decl1 = -7.3;
    // rightasc2 never computed
    first.decl2 = 0.0;
    first.mag = "2,5";
    first.vel = "say \"fast\"";
    first.place = "Big Hill";
    first.observ = QString::fromUtf8("abé");
    first.header = "h";
    first.date = "2024-08-12";
    first.time = "23:10";
    first.number = -3;

    MeteorRecord second;
    second.rightasc1 = 1.0;
    second.decl1 = 2.0;
    second.rightasc2 = 3.0;
    second.decl2 = 4.0;
    second.mag = "5";
    second.vel = "6";
    second.place = "7";
    second.observ = "OBS";
    second.header = "9";
    second.date = "10";
    second.time = "11";
    second.number = 12;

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
    EXPECT_EQ(ExportLines(table, GetParam().code, QLocale::c()), GetParam().expected);
    EXPECT_EQ(table.row(0).observ, QString::fromUtf8("abé")) << "exporting leaves the table alone";
}

INSTANTIATE_TEST_SUITE_P(
    AllLayouts, ExportLayout,
    testing::Values(
        LayoutCase{
            SeparatorCode::comma,
            "\"97.5\",\"-7.3\",\"\",\"0\",\"2,5\",\"say \"\"fast\"\"\",\"Big Hill\","
            "\"AB\xC9\",\"h\",\"2024-08-12\",\"23:10\",\"-3\"\r\n"
            "\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"OBS\",\"9\",\"10\",\"11\",\"12\"\r\n"},
        LayoutCase{
            SeparatorCode::tab,
            "97.5\t-7.3\t\t0\t2,5\tsay \"fast\"\tBig Hill\tAB\xC9\th\t2024-08-12\t23:10\t-3\r\n"
            "1\t2\t3\t4\t5\t6\t7\tOBS\t9\t10\t11\t12\r\n"},
        LayoutCase{SeparatorCode::space,
                   "97.5 -7.3  0 2,5 say \"fast\" Big Hill AB\xC9 h 2024-08-12 23:10 -3\r\n"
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
              QByteArray("\t\t\t\t\t\t\x80??\t\x9F\t\t\t\t0\r\n"));
}

// Upper-casing may lengthen a text ("ß" is "SS"); quotes are still doubled.
TEST(ExportLines, UpperCaseThatGrowsAndQuotesInOneField) {
    MeteorRecord record;
    record.observ = QString::fromUtf8("stra\u00DFe \"\u00DF\"");
    record.number = 1;
    SessionTable table;
    ASSERT_TRUE(table.append(record));
    EXPECT_EQ(ExportLines(table, SeparatorCode::comma, QLocale::c()),
              QByteArray("\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"STRASSE \"\"SS\"\"\",\"\",\"\",\"\","
                         "\"1\"\r\n"));
}

// Numbers are written with ASCII digits and '-' whatever the locale writes
// them with, and with the locale's decimal separator where a text file can
// hold it.
TEST(ExportLines, NumbersInEveryLocaleAreAsciiWithTheDecimalSeparator) {
    MeteorRecord record;
    record.rightasc1 = 359.99;
    record.decl1 = -22.12;
    record.rightasc2 = 1e300;  // never from a chart; still no exponent
    record.decl2 = -0.01;
    record.number = -32768;
    SessionTable table;
    ASSERT_TRUE(table.append(record));
    const QByteArray huge = "1" + QByteArray(300, '0');
    const struct {
        QLocale locale;
        QByteArray line;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         "359.99\t-22.12\t" + huge + "\t-0.01\t\t\t\t\t\t\t\t-32768\r\n"},
        {QLocale(QLocale::German, QLocale::Germany),
         "359,99\t-22,12\t" + huge + "\t-0,01\t\t\t\t\t\t\t\t-32768\r\n"},
        {QLocale(QLocale::Swedish, QLocale::Sweden),
         "359,99\t-22,12\t" + huge + "\t-0,01\t\t\t\t\t\t\t\t-32768\r\n"},
        {QLocale(QLocale::Hebrew, QLocale::Israel),
         "359.99\t-22.12\t" + huge + "\t-0.01\t\t\t\t\t\t\t\t-32768\r\n"},
        {QLocale(QLocale::Arabic, QLocale::Egypt),
         "359.99\t-22.12\t" + huge + "\t-0.01\t\t\t\t\t\t\t\t-32768\r\n"},
        {QLocale(QLocale::Persian, QLocale::Iran),
         "359.99\t-22.12\t" + huge + "\t-0.01\t\t\t\t\t\t\t\t-32768\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExportLines(table, SeparatorCode::tab, c.locale), c.line)
            << c.locale.name().toStdString();
    }
}

}  // namespace
}  // namespace orvenda
