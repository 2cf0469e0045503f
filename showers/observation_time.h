#pragma once

// The date and time of a meteor as the observer typed them.
//
// Dates: year first (2026-08-12, 2026/08/12, 2026.8.12, 20260812), day first
// with the year last (12.08.2026, 12/08/2026, 12-08-2026, 12.8.2026) or with
// the month's English name in any order (12 Aug 2026, 2026 August 12,
// Aug 12, 2026). The year has four digits. A date with its year last is read
// day first, whatever its separator: that is how observers in Europe, where
// most of the visual observers are, write it, and reading one form one way
// keeps a typed date from changing its meaning with the numbers in it. The
// reading is echoed next to the field, so 12/08/2026 says "12 Aug 2026
// (day first)" and 08/25/2026 is refused as having no month 25.
//
// Times, all UTC on the 24-hour clock: 22:05, 22:05:30, 2:05, 22.05,
// 22 05, 22h05, 22h05m30s, 2205, 220530, with or without a trailing UT,
// UTC, GMT or Z; a fraction of a second (22:05:30.5) is dropped.

#include <optional>
#include <string>
#include <string_view>

namespace orvenda {

struct UtcDateTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to the month's last day
    int hour = 0;   // 0 to 23
    int minute = 0;
    int second = 0;
};

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct DateReading {
    std::optional<CalendarDate> date;  // none: the text cannot be read
    std::string reason;                // then why, for display; empty otherwise
    std::string note;                  // a short text for beside the field
    bool dayFirst = false;             // read day first (the year written last)
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

struct TimeReading {
    std::optional<TimeOfDay> time;
    std::string reason;
    std::string note;
};

// Given the date as typed; returns the calendar date in the Gregorian
// calendar, or the reason why it cannot be read. Blanks around the text are
// ignored.
DateReading ReadObservationDate(std::string_view text);

// Given the time of day as typed (UTC); returns it, or the reason why it
// cannot be read. Blanks around the text are ignored.
TimeReading ReadObservationTimeOfDay(std::string_view text);
// The same reading without the texts (for many meteors): the time of day, or
// nothing where ReadObservationTimeOfDay gives a reason.
std::optional<TimeOfDay> TimeOfDayOf(std::string_view text);

struct ObservationTime {
    std::optional<UtcDateTime> utc;  // none: the date or the time cannot be read
    std::string reason;              // then why, for display; empty otherwise
};

// Given the date text and the time text in any of the forms above; returns
// the calendar date and time, or the reason why they cannot be read (the
// date's first).
ObservationTime ReadObservationTime(std::string_view date, std::string_view time);

// A short text to show beside a date or time field while the user types:
// what the text was read as ("12 Aug 2026", "22:05:00 UTC") or, marked as a
// problem, why it cannot be read ("no month 13"). Empty for an empty field.
struct FieldNote {
    std::string text;
    bool problem = false;
};
FieldNote DateFieldNote(std::string_view date);
FieldNote TimeFieldNote(std::string_view time);

}  // namespace orvenda
