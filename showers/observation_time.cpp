#include "observation_time.h"

#include <charconv>
#include <chrono>
#include <system_error>

namespace orvenda {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Given text and a pattern of '9' (any digit) and literal characters; true
// when the text has exactly that shape.
bool HasShape(std::string_view text, std::string_view pattern) {
    if (text.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

// The number written by the digits at text[at, at + count).
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    std::from_chars(text.data() + at, text.data() + at + count, value);
    return value;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

ObservationTime ReadObservationTime(std::string_view date, std::string_view time) {
    date = TrimBlanks(date);
    time = TrimBlanks(time);
    ObservationTime result;
    UtcDateTime utc;
    if (date.empty()) {
        result.reason = "no date";
        return result;
    }
    if (HasShape(date, "9999-99-99")) {
        utc.year = Digits(date, 0, 4);
        utc.month = Digits(date, 5, 2);
        utc.day = Digits(date, 8, 2);
    } else if (HasShape(date, "99.99.9999")) {
        utc.day = Digits(date, 0, 2);
        utc.month = Digits(date, 3, 2);
        utc.year = Digits(date, 6, 4);
    } else {
        result.reason = "the date " + Quoted(date) + " is not YYYY-MM-DD or DD.MM.YYYY";
        return result;
    }
    const std::chrono::year_month_day calendar{std::chrono::year(utc.year),
                                               std::chrono::month(static_cast<unsigned>(utc.month)),
                                               std::chrono::day(static_cast<unsigned>(utc.day))};
    if (!calendar.ok()) {
        result.reason = "there is no day " + Quoted(date);
        return result;
    }
    if (time.empty()) {
        result.reason = "no time";
        return result;
    }
    if (HasShape(time, "99:99:99")) {
        utc.second = Digits(time, 6, 2);
    } else if (!HasShape(time, "99:99")) {
        result.reason = "the time " + Quoted(time) + " is not HH:MM or HH:MM:SS";
        return result;
    }
    utc.hour = Digits(time, 0, 2);
    utc.minute = Digits(time, 3, 2);
    if (utc.hour > 23 || utc.minute > 59 || utc.second > 59) {
        result.reason = "there is no time of day " + Quoted(time);
        return result;
    }
    result.utc = utc;
    return result;
}

}  // namespace orvenda
