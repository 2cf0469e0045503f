#pragma once

// The date and time of a meteor as the observer typed them.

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

struct ObservationTime {
    std::optional<UtcDateTime> utc;  // none: the date or the time cannot be read
    std::string reason;              // then why, for display; empty otherwise
};

// Given the date text (YYYY-MM-DD or DD.MM.YYYY) and the time text (HH:MM or
// HH:MM:SS), both UTC; returns the calendar date and time, or the reason
// why they cannot be read. Blanks around the texts are ignored; the day must
// exist in the Gregorian calendar, the time must lie within 00:00:00 to
// 23:59:59.
ObservationTime ReadObservationTime(std::string_view date, std::string_view time);

}  // namespace orvenda
