#include "showers/shower_table.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/showers/project_table.h"

namespace orvenda {
namespace {

using test_support::FindShower;
using test_support::ProjectTable;

const std::string kHeader =
    "iau_no,code,name,lsun_peak_deg,ra_deg,dec_deg,dra_per_deg_lsun,ddec_per_deg_lsun,vg_km_s,"
    "lsun_begin_deg,lsun_end_deg,source\n";

TEST(ShowerTableTest, ReadsTheTableThatComesWithTheProgram) {
    const ShowerTable& table = ProjectTable();
    ASSERT_EQ(table.size(), 112u);
    int unknownDrift = 0;
    int noSpan = 0;
    for (const Shower& shower : table) {
        unknownDrift += shower.raDrift ? 0 : 1;
        EXPECT_EQ(shower.raDrift.has_value(), shower.decDrift.has_value()) << shower.code;
        noSpan += shower.spanBegin ? 0 : 1;
    }
    EXPECT_EQ(unknownDrift, 52);  // as the table's notes count them
    EXPECT_EQ(noSpan, 17);

    const Shower* perseids = FindShower(table, "PER");
    ASSERT_NE(perseids, nullptr);
    EXPECT_EQ(perseids->iauNumber, 7);
    EXPECT_EQ(perseids->name, "Perseids");
    EXPECT_EQ(perseids->source.substr(0, 4), "MDC:");
    const Shower* aan = FindShower(table, "AAN");  // the one row without a velocity
    ASSERT_NE(aan, nullptr);
    EXPECT_FALSE(aan->velocity.has_value());
    const Shower* xhe = FindShower(table, "XHE");  // a span through 0
    ASSERT_NE(xhe, nullptr);
    ASSERT_TRUE(xhe->spanBegin && xhe->spanEnd);
    EXPECT_GT(*xhe->spanBegin, *xhe->spanEnd);
}

TEST(ShowerTableTest, ReadsEveryFieldOfARow) {
    const ShowerTableReading reading =
        ParseShowerTable(std::string(kHeader) +
                         "7,PER,Perseids,140.2,48.2,+58.1,1.35,0.12,59.1,105,170,MDC:x;GMN\n"
                         "2,XYZ,\"Name, with \"\"comma\"\"\",10,0,-90,,,,,,\n");
    ASSERT_TRUE(reading.ok()) << DescribeTableError(reading);
    ASSERT_EQ(reading.showers.size(), 2u);
    const Shower& a = reading.showers[0];
    EXPECT_EQ(a.iauNumber, 7);
    EXPECT_EQ(a.code, "PER");
    EXPECT_DOUBLE_EQ(a.peakLongitude, 140.2);
    EXPECT_DOUBLE_EQ(a.ra, 48.2);
    EXPECT_DOUBLE_EQ(a.dec, 58.1);
    EXPECT_EQ(a.raDrift, 1.35);
    EXPECT_EQ(a.decDrift, 0.12);
    EXPECT_EQ(a.velocity, 59.1);
    EXPECT_EQ(a.spanBegin, 105);
    EXPECT_EQ(a.spanEnd, 170);
    EXPECT_EQ(a.source, "MDC:x;GMN");
    // Empty drift: unknown, not 0; empty span: none.
    const Shower& b = reading.showers[1];
    EXPECT_EQ(b.name, "Name, with \"comma\"");
    EXPECT_FALSE(b.raDrift.has_value());
    EXPECT_FALSE(b.decDrift.has_value());
    EXPECT_FALSE(b.velocity.has_value());
    EXPECT_FALSE(b.spanBegin.has_value());
    EXPECT_FALSE(b.spanEnd.has_value());
}

TEST(ShowerTableTest, AcceptsOtherColumnOrdersLineEndsAndAByteOrderMark) {
    const ShowerTableReading reading = ParseShowerTable(
        "\xEF\xBB\xBF"
        "code,lsun_end_deg,lsun_begin_deg,ddec_per_deg_lsun,dra_per_deg_lsun,dec_deg,ra_deg,"
        "lsun_peak_deg,iau_no,comment\r\n"
        "GEM,270,250,-0.15,1.00,32.5,112.3,262.1,4,mine\r\n"
        "\r\n");
    ASSERT_TRUE(reading.ok()) << DescribeTableError(reading);
    ASSERT_EQ(reading.showers.size(), 1u);
    EXPECT_EQ(reading.showers[0].iauNumber, 4);
    EXPECT_EQ(reading.showers[0].code, "GEM");
    EXPECT_EQ(reading.showers[0].spanBegin, 250);
    EXPECT_EQ(reading.showers[0].spanEnd, 270);
    EXPECT_EQ(reading.showers[0].decDrift, -0.15);
    EXPECT_TRUE(reading.showers[0].name.empty());
}

TEST(ShowerTableTest, RefusesAMalformedTableNamingTheLine) {
    const std::string good = "7,PER,Perseids,140.2,48.2,58.1,1.35,0.12,59.1,105,170,MDC\n";
    struct Case {
        std::string text;
        int line;
        std::string what;  // a part of the message
    };
    const Case cases[] = {
        {"", 1, "no header row"},
        {kHeader, 2, "no showers"},
        {"iau_no,code,ra_deg\n" + good, 1, "no column lsun_peak_deg"},
        {"iau_no,iau_no,code\n", 1, "iau_no is named twice"},
        {kHeader + good + "8,XYZ,x,1,2,3,,,,,\n", 3, "11 fields where the header row has 12"},
        {kHeader + good + good + "9,ABC,x,1,2,3,,,,,,,\n", 4, "13 fields"},
        {kHeader + "x,PER,Perseids,140,48,58,,,,,,\n", 2, "iau_no \"x\" is not a whole number"},
        {kHeader + ",PER,Perseids,140,48,58,,,,,,\n", 2, "iau_no \"\" is not a whole number"},
        {kHeader + "7,,Perseids,140,48,58,,,,,,\n", 2, "code is empty"},
        {kHeader + "7,PER,Perseids,,48,58,,,,,,\n", 2, "lsun_peak_deg is empty"},
        {kHeader + "7,PER,Perseids,140,48.2.1,58,,,,,,\n", 2, "ra_deg \"48.2.1\" is not a number"},
        {kHeader + good + "7,PER,Perseids,140,48,58,1;2,,,,,\n", 3,
         "dra_per_deg_lsun \"1;2\" is not a number"},
        {kHeader + "7,PER,Perseids,140,48,58,1,0,0,0,0\n", 2, "11 fields"},
        {kHeader + "7,PER,Perseids,140,361,58,,,,,,\n", 2, "ra_deg \"361\" is outside 0 to 360"},
        {kHeader + "7,PER,Perseids,140,48,-91,,,,,,\n", 2, "dec_deg \"-91\" is outside -90 to 90"},
        {kHeader + "7,PER,Perseids,140,48,58,,,,100,,\n", 2, "both be given or both be empty"},
        {kHeader + "7,PER,Perseids,140,48,58,,,,,nan,\n", 2, "lsun_end_deg \"nan\""},
        {kHeader + "7,PER,Perseids,140,48,58,,,,,,\"open\n", 2, "quoted field is not closed"},
        {kHeader + "7,PER,\"Pers\"x,140,48,58,,,,,,\n", 2, "text follows a quoted field"},
        {kHeader + "7,PER,Per\"s,140,48,58,,,,,,\n", 2, "a quote inside an unquoted field"},
        {kHeader + "7,PER,Perseids,140,48,58,+-1,,,,,\n", 2, "dra_per_deg_lsun \"+-1\""},
    };
    for (const Case& c : cases) {
        const ShowerTableReading reading = ParseShowerTable(c.text);
        EXPECT_FALSE(reading.ok()) << c.text;
        EXPECT_TRUE(reading.showers.empty());
        EXPECT_EQ(reading.errorLine, c.line) << c.text << "\n" << reading.error;
        EXPECT_NE(reading.error.find(c.what), std::string::npos)
            << "message: " << reading.error << "\nexpected: " << c.what;
        EXPECT_EQ(DescribeTableError(reading).rfind("line " + std::to_string(c.line) + ": ", 0),
                  0u);
    }
}

}  // namespace
}  // namespace orvenda
