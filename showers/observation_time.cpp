#include "observation_time.h"

#include <array>
#include <charconv>
#include <chrono>
#include <vector>

namespace orvenda {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool AllDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

// The number written by all of text's digits (at most nine of them).
int Number(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string ShortMonth(int month) {
    return std::string(kMonthNames[static_cast<std::size_t>(month - 1)]).substr(0, 3);
}

// Given a word; the month it names (1 to 12): the English name, or at least
// its first three letters ("Aug", "Sept"); 0 for anything else.
int MonthNamed(std::string_view word) {
    if (word.size() < 3) {
        return 0;
    }
    for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
        const std::string_view name = kMonthNames[m];
        if (word.size() <= name.size() && EqualsIgnoringCase(word, name.substr(0, word.size()))) {
            return static_cast<int>(m) + 1;
        }
    }
    return 0;
}

// The runs of digits and of letters in a text whose other characters are
// all separators; false when it holds anything else.
bool SplitDate(std::string_view text, std::vector<std::string_view>& tokens) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '-' || c == '/' || c == '.' || c == ',' || IsBlank(c)) {
            ++i;
            continue;
        }
        const bool digits = IsDigit(c);
        if (!digits && !IsLetter(c)) {
            return false;
        }
        const std::size_t start = i;
        while (i < text.size() && (digits ? IsDigit(text[i]) : IsLetter(text[i]))) {
            ++i;
        }
        tokens.push_back(text.substr(start, i - start));
    }
    return true;
}

constexpr const char* kDateForms = "YYYY-MM-DD or DD.MM.YYYY";
constexpr const char* kTimeForms = "HH:MM or HH:MM:SS";

DateReading UnreadableDate(std::string reason, std::string note) {
    DateReading reading;
    reading.reason = std::move(reason);
    reading.note = std::move(note);
    return reading;
}

TimeReading UnreadableTime(std::string reason, std::string note) {
    TimeReading reading;
    reading.reason = std::move(reason);
    reading.note = std::move(note);
    return reading;
}

// Given the text's numbers and month name, in the order of their roles.
DateReading CheckedDate(std::string_view text, int year, int month, int day, bool dayFirst) {
    const std::chrono::year_month_day calendar{std::chrono::year(year),
                                               std::chrono::month(static_cast<unsigned>(month)),
                                               std::chrono::day(static_cast<unsigned>(day))};
    if (!calendar.ok()) {
        std::string note;
        if (month < 1 || month > 12) {
            note = "no month " + std::to_string(month);
            if (dayFirst) {
                note += " (read day first: DD/MM/YYYY)";
            }
        } else {
            note = "no day " + std::to_string(day) + " in " + ShortMonth(month) + " " +
                   std::to_string(year);
        }
        return UnreadableDate("there is no day " + Quoted(text), note);
    }
    DateReading reading;
    reading.date = CalendarDate{year, month, day};
    reading.dayFirst = dayFirst;
    reading.note = std::to_string(day) + " " + ShortMonth(month) + " " + std::to_string(year);
    // Where the other order would give another day, say which was taken.
    if (dayFirst && day <= 12 && day != month) {
        reading.note += " (day first)";
    }
    return reading;
}

std::string TwoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

DateReading ReadObservationDate(std::string_view text) {
    text = TrimBlanks(text);
    if (text.empty()) {
        return UnreadableDate("no date", "");
    }
    const std::string unreadable =
        "the date " + Quoted(text) + " is not " + kDateForms + " or a form like them";
    const std::string unreadableNote = std::string("write ") + kDateForms;
    if (AllDigits(text) && text.size() == 8) {
        return CheckedDate(text, Number(text.substr(0, 4)), Number(text.substr(4, 2)),
                           Number(text.substr(6, 2)), false);
    }
    std::vector<std::string_view> tokens;
    if (!SplitDate(text, tokens) || tokens.size() != 3) {
        return UnreadableDate(unreadable, unreadableNote);
    }
    int words = 0;
    for (const std::string_view token : tokens) {
        if (IsLetter(token.front())) {
            ++words;
        } else if (token.size() > 4 || token.size() == 3) {
            return UnreadableDate(unreadable, unreadableNote);
        }
    }
    auto isYear = [](std::string_view token) { return token.size() == 4 && IsDigit(token[0]); };
    auto shortNumber = [](std::string_view token) {
        return token.size() <= 2 && IsDigit(token[0]);
    };
    const std::string twoDigitYear = "the year in " + Quoted(text) + " needs four digits";
    if (words == 1) {
        // A month's name: the four-digit number is the year, the other the day.
        int month = 0;
        std::vector<std::string_view> numbers;
        for (const std::string_view token : tokens) {
            if (IsLetter(token.front())) {
                month = MonthNamed(token);
                if (month == 0) {
                    return UnreadableDate(
                        Quoted(token) + " in the date " + Quoted(text) + " is no month's name",
                        "no month " + std::string(token));
                }
            } else {
                numbers.push_back(token);
            }
        }
        if (shortNumber(numbers[0]) && shortNumber(numbers[1])) {
            return UnreadableDate(twoDigitYear, "the year needs four digits");
        }
        if (isYear(numbers[0]) && shortNumber(numbers[1])) {
            return CheckedDate(text, Number(numbers[0]), month, Number(numbers[1]), false);
        }
        if (shortNumber(numbers[0]) && isYear(numbers[1])) {
            return CheckedDate(text, Number(numbers[1]), month, Number(numbers[0]), false);
        }
        return UnreadableDate(unreadable, unreadableNote);
    }
    // A comma only follows a month's name's day ("Aug 12, 2026"); between
    // numbers alone it is a list, not a date.
    if (words != 0 || text.find(',') != std::string_view::npos) {
        return UnreadableDate(unreadable, unreadableNote);
    }
    if (isYear(tokens[0]) && shortNumber(tokens[1]) && shortNumber(tokens[2])) {
        return CheckedDate(text, Number(tokens[0]), Number(tokens[1]), Number(tokens[2]), false);
    }
    if (shortNumber(tokens[0]) && shortNumber(tokens[1]) && isYear(tokens[2])) {
        return CheckedDate(text, Number(tokens[2]), Number(tokens[1]), Number(tokens[0]), true);
    }
    if (shortNumber(tokens[0]) && shortNumber(tokens[1]) && shortNumber(tokens[2])) {
        return UnreadableDate(twoDigitYear, "the year needs four digits");
    }
    return UnreadableDate(unreadable, unreadableNote);
}

namespace {

// Why a time of day cannot be read.
enum class TimeFault { none, empty, unreadable, notUtc, noHour, noMinute, noSecond };

struct ParsedTime {
    TimeFault fault = TimeFault::none;
    TimeOfDay time;
    std::string_view text;  // trimmed, as the messages quote it
};

// The reading of a time of day without any text made: whole sessions read
// one per meteor.
ParsedTime ParseTimeOfDay(std::string_view text) {
    ParsedTime parsed;
    text = TrimBlanks(text);
    parsed.text = text;
    if (text.empty()) {
        parsed.fault = TimeFault::empty;
        return parsed;
    }
    const auto fault = [&parsed](TimeFault why) {
        parsed.fault = why;
        return parsed;
    };

    // A trailing zone: UTC and its names are what the time is anyway.
    std::size_t letters = text.size();
    while (letters > 0 && IsLetter(text[letters - 1])) {
        --letters;
    }
    const std::string_view zone = text.substr(letters);
    if (zone.size() >= 2 || EqualsIgnoringCase(zone, "z")) {
        if (EqualsIgnoringCase(zone, "ut") || EqualsIgnoringCase(zone, "utc") ||
            EqualsIgnoringCase(zone, "gmt") || EqualsIgnoringCase(zone, "z")) {
            text = TrimBlanks(text.substr(0, letters));
        } else {
            return fault(TimeFault::notUtc);
        }
    }
    if (text.empty()) {
        return fault(TimeFault::unreadable);
    }

    // Hours, minutes and seconds as written, then checked together.
    std::string_view hour;
    std::string_view minute;
    std::string_view second;
    if (AllDigits(text)) {
        if (text.size() != 4 && text.size() != 6) {
            return fault(TimeFault::unreadable);
        }
        hour = text.substr(0, 2);
        minute = text.substr(2, 2);
        if (text.size() == 6) {
            second = text.substr(4, 2);
        }
    } else {
        // Digit runs and the single characters between them; no form has
        // more than four runs.
        constexpr std::size_t kMostRuns = 4;
        std::array<std::string_view, kMostRuns> numbers;
        std::size_t n = 0;
        char separators[kMostRuns] = {};
        std::size_t separatorCount = 0;
        std::size_t i = 0;
        while (i < text.size()) {
            if (!IsDigit(text[i]) || n == kMostRuns) {
                return fault(TimeFault::unreadable);
            }
            const std::size_t start = i;
            while (i < text.size() && IsDigit(text[i])) {
                ++i;
            }
            numbers[n++] = text.substr(start, i - start);
            if (i < text.size()) {
                separators[separatorCount++] = Lower(text[i]);
                ++i;
            }
        }
        // 22:05, 22:05:30 and 22:05:30.5 (one separator between the three,
        // a colon, dot or blank), or 22h05, 22h05m, 22h05m30, 22h05m30s.
        auto separator = [](char c) { return c == ':' || c == '.' || c == ' '; };
        const std::string_view s(separators, separatorCount);
        const bool shaped = (n == 2 && s.size() == 1 && separator(s[0])) ||
                            (n == 3 && s.size() == 2 && separator(s[0]) && s[1] == s[0]) ||
                            (n == 4 && s.size() == 3 && separator(s[0]) && s[1] == s[0] &&
                             (s[2] == '.' || s[2] == ',')) ||
                            (n == 2 && (s == "h" || s == "hm")) ||
                            (n == 3 && (s == "hm" || s == "hms"));
        if (!shaped || numbers[0].size() > 2 || numbers[1].size() != 2 ||
            (n >= 3 && numbers[2].size() != 2)) {
            return fault(TimeFault::unreadable);
        }
        hour = numbers[0];
        minute = numbers[1];
        if (n >= 3) {
            second = numbers[2];  // a fraction after it is dropped
        }
    }
    parsed.time = TimeOfDay{Number(hour), Number(minute), second.empty() ? 0 : Number(second)};
    if (parsed.time.hour > 23) {
        return fault(TimeFault::noHour);
    }
    if (parsed.time.minute > 59) {
        return fault(TimeFault::noMinute);
    }
    if (parsed.time.second > 59) {
        return fault(TimeFault::noSecond);
    }
    return parsed;
}

}  // namespace

TimeReading ReadObservationTimeOfDay(std::string_view text) {
    const ParsedTime parsed = ParseTimeOfDay(text);
    const TimeOfDay& time = parsed.time;
    const std::string original(parsed.text);
    switch (parsed.fault) {
        case TimeFault::none:
            break;
        case TimeFault::empty:
            return UnreadableTime("no time", "");
        case TimeFault::unreadable:
            return UnreadableTime(
                "the time " + Quoted(original) + " is not " + kTimeForms + " or a form like them",
                std::string("write ") + kTimeForms + " (UTC)");
        case TimeFault::notUtc:
            return UnreadableTime(
                "the time " + Quoted(original) + " is not UTC on the 24-hour clock",
                "write the time in UTC, 24-hour");
        case TimeFault::noHour:
            return UnreadableTime("there is no time of day " + Quoted(original),
                                  "no hour " + std::to_string(time.hour));
        case TimeFault::noMinute:
            return UnreadableTime("there is no time of day " + Quoted(original),
                                  "no minute " + std::to_string(time.minute));
        case TimeFault::noSecond:
            return UnreadableTime("there is no time of day " + Quoted(original),
                                  "no second " + std::to_string(time.second));
    }
    TimeReading reading;
    reading.time = time;
    reading.note =
        TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second) + " UTC";
    return reading;
}

std::optional<TimeOfDay> TimeOfDayOf(std::string_view text) {
    const ParsedTime parsed = ParseTimeOfDay(text);
    if (parsed.fault != TimeFault::none) {
        return std::nullopt;
    }
    return parsed.time;
}

ObservationTime ReadObservationTime(std::string_view date, std::string_view time) {
    ObservationTime result;
    const DateReading day = ReadObservationDate(date);
    if (!day.date) {
        result.reason = day.reason;
        return result;
    }
    const TimeReading clock = ReadObservationTimeOfDay(time);
    if (!clock.time) {
        result.reason = clock.reason;
        return result;
    }
    result.utc = UtcDateTime{day.date->year,   day.date->month,    day.date->day,
                             clock.time->hour, clock.time->minute, clock.time->second};
    return result;
}

FieldNote DateFieldNote(std::string_view date) {
    const DateReading reading = ReadObservationDate(date);
    return {reading.note, !reading.date && !reading.note.empty()};
}

FieldNote TimeFieldNote(std::string_view time) {
    const TimeReading reading = ReadObservationTimeOfDay(time);
    return {reading.note, !reading.time && !reading.note.empty()};
}

}  // namespace orvenda
