#include "showers/observation_time.h"

#include <gtest/gtest.h>

#include <string>

namespace orvenda {
namespace {

// ---------------------------------------------------------------------------
// Dates

TEST(ObservationDateTest, ReadsTheFormsObserversType) {
    struct Case {
        const char* text;
        CalendarDate expected;
        bool dayFirst;
    };
    const Case cases[] = {
        {"2026-08-12", {2026, 8, 12}, false},
        {" 2024-02-29 ", {2024, 2, 29}, false},  // record texts come padded
        {"2026/08/12", {2026, 8, 12}, false},
        {"2026.08.12", {2026, 8, 12}, false},
        {"2026-8-2", {2026, 8, 2}, false},
        {"20260812", {2026, 8, 12}, false},
        {"12.08.2026", {2026, 8, 12}, true},
        {"12.8.2026", {2026, 8, 12}, true},
        {"12/08/2026", {2026, 8, 12}, true},
        {"12-08-2026", {2026, 8, 12}, true},
        {"3/4/2026", {2026, 4, 3}, true},
        {"31/12/1999", {1999, 12, 31}, true},
        {"12 Aug 2026", {2026, 8, 12}, false},
        {"12 aug. 2026", {2026, 8, 12}, false},
        {"2026 August 12", {2026, 8, 12}, false},
        {"Aug 12, 2026", {2026, 8, 12}, false},
        {"2026-Sept-1", {2026, 9, 1}, false},
        {"2000-02-29", {2000, 2, 29}, false},
    };
    for (const Case& c : cases) {
        const DateReading read = ReadObservationDate(c.text);
        ASSERT_TRUE(read.date.has_value()) << c.text << ": " << read.reason;
        EXPECT_TRUE(read.reason.empty()) << c.text;
        EXPECT_EQ(read.date->year, c.expected.year) << c.text;
        EXPECT_EQ(read.date->month, c.expected.month) << c.text;
        EXPECT_EQ(read.date->day, c.expected.day) << c.text;
        EXPECT_EQ(read.dayFirst, c.dayFirst) << c.text;
    }
}

TEST(ObservationDateTest, RefusesWhatItCannotReadWithAReasonAndAShortNote) {
    struct Case {
        const char* text;
        const char* reason;  // a part of the reason
        const char* note;    // the whole note
    };
    const Case cases[] = {
        {"", "no date", ""},
        {"2026-08-12T22", "is not YYYY-MM-DD or DD.MM.YYYY", "write YYYY-MM-DD or DD.MM.YYYY"},
        {"2026-08-1x", "is not YYYY-MM-DD", "write YYYY-MM-DD or DD.MM.YYYY"},
        {"2026-08", "is not YYYY-MM-DD", "write YYYY-MM-DD or DD.MM.YYYY"},
        {"2026-08-", "is not YYYY-MM-DD", "write YYYY-MM-DD or DD.MM.YYYY"},
        {"2026-08-12-1", "is not YYYY-MM-DD", "write YYYY-MM-DD or DD.MM.YYYY"},
        {"202608120", "is not YYYY-MM-DD", "write YYYY-MM-DD or DD.MM.YYYY"},
        {"2026_08_12", "is not YYYY-MM-DD", "write YYYY-MM-DD or DD.MM.YYYY"},
        {"12,08,2026", "is not YYYY-MM-DD", "write YYYY-MM-DD or DD.MM.YYYY"},
        {"-2026-08-12x", "is not YYYY-MM-DD", "write YYYY-MM-DD or DD.MM.YYYY"},
        {"26-08-12", "needs four digits", "the year needs four digits"},
        {"12.08.26", "needs four digits", "the year needs four digits"},
        {"12 Aug 26", "needs four digits", "the year needs four digits"},
        {"12 Agu 2026", "\"Agu\" in the date \"12 Agu 2026\" is no month's name", "no month Agu"},
        {"2026-02-29", "there is no day \"2026-02-29\"", "no day 29 in Feb 2026"},
        {"1900-02-29", "there is no day", "no day 29 in Feb 1900"},
        {"31.04.2026", "there is no day", "no day 31 in Apr 2026"},
        {"2026-13-01", "there is no day", "no month 13"},
        {"00.01.2026", "there is no day", "no day 0 in Jan 2026"},
        // Year last is read day first, whatever the numbers say: a month-first
        // date is refused rather than read the other way round.
        {"08/25/2026", "there is no day", "no month 25 (read day first: DD/MM/YYYY)"},
    };
    for (const Case& c : cases) {
        const DateReading read = ReadObservationDate(c.text);
        EXPECT_FALSE(read.date.has_value()) << c.text;
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << c.text << ": " << read.reason;
        EXPECT_EQ(read.note, c.note) << c.text;
        const FieldNote note = DateFieldNote(c.text);
        EXPECT_EQ(note.text, c.note) << c.text;
        EXPECT_EQ(note.problem, *c.note != '\0') << c.text;
    }
}

TEST(ObservationDateTest, TheNoteSaysWhatWasReadAndWhenTheOrderMattered) {
    struct Case {
        const char* text;
        const char* note;
    };
    const Case cases[] = {
        {"2026-08-12", "12 Aug 2026"},
        {"12/08/2026", "12 Aug 2026 (day first)"},  // 8 Dec read the other way
        {"12.08.2026", "12 Aug 2026 (day first)"},
        {"25/08/2026", "25 Aug 2026"},  // no other reading
        {"08/08/2026", "8 Aug 2026"},   // both ways the same day
        {"1 January 2027", "1 Jan 2027"},
    };
    for (const Case& c : cases) {
        const FieldNote note = DateFieldNote(c.text);
        EXPECT_EQ(note.text, c.note) << c.text;
        EXPECT_FALSE(note.problem) << c.text;
    }
}

// ---------------------------------------------------------------------------
// Times

TEST(ObservationTimeOfDayTest, ReadsTheFormsObserversType) {
    struct Case {
        const char* text;
        TimeOfDay expected;
    };
    const Case cases[] = {
        {"22:05", {22, 5, 0}},      {"22:05:30", {22, 5, 30}},   {" 00:00:59 ", {0, 0, 59}},
        {"2:05", {2, 5, 0}},        {"22.05", {22, 5, 0}},       {"22.05.30", {22, 5, 30}},
        {"22 05", {22, 5, 0}},      {"22h05", {22, 5, 0}},       {"22h05m", {22, 5, 0}},
        {"22H05m30s", {22, 5, 30}}, {"22h05m30", {22, 5, 30}},   {"2205", {22, 5, 0}},
        {"220530", {22, 5, 30}},    {"0005", {0, 5, 0}},         {"22:05 UT", {22, 5, 0}},
        {"22:05 UTC", {22, 5, 0}},  {"22:05utc", {22, 5, 0}},    {"22:05Z", {22, 5, 0}},
        {"2205 GMT", {22, 5, 0}},   {"22:05:30.7", {22, 5, 30}}, {"22:05:30,25", {22, 5, 30}},
        {"23:59:59", {23, 59, 59}},
    };
    for (const Case& c : cases) {
        const TimeReading read = ReadObservationTimeOfDay(c.text);
        ASSERT_TRUE(read.time.has_value()) << c.text << ": " << read.reason;
        EXPECT_TRUE(read.reason.empty()) << c.text;
        EXPECT_EQ(read.time->hour, c.expected.hour) << c.text;
        EXPECT_EQ(read.time->minute, c.expected.minute) << c.text;
        EXPECT_EQ(read.time->second, c.expected.second) << c.text;
        // The reading without texts, for whole sessions, reads the same.
        const std::optional<TimeOfDay> quick = TimeOfDayOf(c.text);
        ASSERT_TRUE(quick.has_value()) << c.text;
        EXPECT_EQ(quick->hour, c.expected.hour) << c.text;
        EXPECT_EQ(quick->minute, c.expected.minute) << c.text;
        EXPECT_EQ(quick->second, c.expected.second) << c.text;
    }
    EXPECT_EQ(TimeFieldNote("2205 UT").text, "22:05:00 UTC");
    EXPECT_FALSE(TimeFieldNote("2205 UT").problem);
}

TEST(ObservationTimeOfDayTest, RefusesWhatItCannotReadWithAReasonAndAShortNote) {
    const std::string shape = "write HH:MM or HH:MM:SS (UTC)";
    struct Case {
        const char* text;
        const char* reason;
        std::string note;
    };
    const Case cases[] = {
        {"", "no time", ""},
        {"24:00", "there is no time of day \"24:00\"", "no hour 24"},
        {"22:60", "there is no time of day", "no minute 60"},
        {"22:14:60", "there is no time of day", "no second 60"},
        {"2460", "there is no time of day", "no hour 24"},
        {"22:14:5", "is not HH:MM or HH:MM:SS", shape},
        {"22:5", "is not HH:MM", shape},
        {"22", "is not HH:MM", shape},
        {"205", "is not HH:MM", shape},
        {"22205", "is not HH:MM", shape},
        {"22h", "is not HH:MM", shape},
        {"22:05.30", "is not HH:MM", shape},  // separators mixed
        {"22:05:", "is not HH:MM", shape},
        {"22:05:30.5.1", "is not HH:MM", shape},
        {"1:22:05:30.5", "is not HH:MM", shape},
        {"-1:14", "is not HH:MM", shape},
        {"122:05", "is not HH:MM", shape},
        {"UT", "is not HH:MM", shape},
        {"22:05 CEST", "is not UTC on the 24-hour clock", "write the time in UTC, 24-hour"},
        {"10:05 pm", "is not UTC on the 24-hour clock", "write the time in UTC, 24-hour"},
    };
    for (const Case& c : cases) {
        const TimeReading read = ReadObservationTimeOfDay(c.text);
        EXPECT_FALSE(read.time.has_value()) << c.text;
        EXPECT_FALSE(TimeOfDayOf(c.text).has_value()) << c.text;
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << c.text << ": " << read.reason;
        EXPECT_EQ(read.note, c.note) << c.text;
        const FieldNote note = TimeFieldNote(c.text);
        EXPECT_EQ(note.text, c.note) << c.text;
        EXPECT_EQ(note.problem, !c.note.empty()) << c.text;
    }
}

// ---------------------------------------------------------------------------
// Both together

TEST(ObservationTimeTest, JoinsTheDateAndTheTimeAndGivesTheDatesReasonFirst) {
    const ObservationTime read = ReadObservationTime("12/08/2026", "2214 UT");
    ASSERT_TRUE(read.utc.has_value()) << read.reason;
    EXPECT_EQ(read.utc->year, 2026);
    EXPECT_EQ(read.utc->month, 8);
    EXPECT_EQ(read.utc->day, 12);
    EXPECT_EQ(read.utc->hour, 22);
    EXPECT_EQ(read.utc->minute, 14);
    EXPECT_EQ(read.utc->second, 0);
    EXPECT_TRUE(read.reason.empty());

    EXPECT_EQ(ReadObservationTime("", "").reason, "no date");
    EXPECT_EQ(ReadObservationTime("2026-08-12", "").reason, "no time");
    EXPECT_EQ(ReadObservationTime("2026-02-30", "25:00").reason, "there is no day \"2026-02-30\"");
    EXPECT_EQ(ReadObservationTime("2026-02-28", "25:00").reason,
              "there is no time of day \"25:00\"");
}

}  // namespace
}  // namespace orvenda
