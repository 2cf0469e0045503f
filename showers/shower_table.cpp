#include "shower_table.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace orvenda {

namespace {

enum Field : int {
    kIauNumber,
    kCode,
    kName,
    kPeak,
    kRa,
    kDec,
    kRaDrift,
    kDecDrift,
    kVelocity,
    kSpanBegin,
    kSpanEnd,
    kSource,
    kFieldCount
};

struct ColumnName {
    std::string_view name;
    bool needed;
};

constexpr std::array<ColumnName, kFieldCount> kColumns{{
    {"iau_no", true},
    {"code", true},
    {"name", false},
    {"lsun_peak_deg", true},
    {"ra_deg", true},
    {"dec_deg", true},
    {"dra_per_deg_lsun", true},
    {"ddec_per_deg_lsun", true},
    {"vg_km_s", false},
    {"lsun_begin_deg", true},
    {"lsun_end_deg", true},
    {"source", false},
}};

// Given text and a position; returns the line starting there without its line
// end, and moves the position past the line end.
std::string_view NextLine(std::string_view text, std::size_t& position) {
    const std::size_t start = position;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
        end = text.size();
        position = text.size();
    } else {
        position = end + 1;
    }
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Given one line of CSV; returns its fields with RFC 4180 quotes undone and
// blanks outside quotes trimmed, or nothing (and a message) when a quote is
// misplaced or left open.
std::optional<std::vector<std::string>> SplitFields(std::string_view line, std::string& error) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        std::string field;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i == line.size()) {
                    error = "a quoted field is not closed";
                    return std::nullopt;
                }
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
                ++i;
            }
            if (i < line.size() && line[i] != ',') {
                error = "text follows a quoted field";
                return std::nullopt;
            }
        } else {
            const std::size_t comma = std::min(line.find(',', i), line.size());
            const std::string_view raw = TrimBlanks(line.substr(i, comma - i));
            if (raw.find('"') != std::string_view::npos) {
                error = "a quote inside an unquoted field";
                return std::nullopt;
            }
            field.assign(raw);
            i = comma;
        }
        fields.push_back(std::move(field));
        if (i >= line.size()) {
            return fields;
        }
        ++i;  // the comma
    }
}

// Given a field's text; returns its number, or nothing when it is not a
// finite decimal number (a leading '+' is allowed).
std::optional<double> ReadNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') {
            return std::nullopt;
        }
    }
    double value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Reads one row's fields into a shower; returns an empty string, or what is wrong.
class RowReader {
public:
    RowReader(const std::vector<std::string>& fields, const std::array<int, kFieldCount>& index)
        : fields_(fields), index_(index) {}

    std::string_view text(Field field) const {
        const int at = index_[field];
        return at < 0 ? std::string_view()
                      : std::string_view(fields_[static_cast<std::size_t>(at)]);
    }

    // An optional number within [low, high]; empty text gives nothing.
    bool number(Field field, double low, double high, std::optional<double>& out,
                std::string& error) const {
        const std::string_view value = text(field);
        if (value.empty()) {
            out.reset();
            return true;
        }
        out = ReadNumber(value);
        if (!out) {
            error = std::string(kColumns[field].name) + " " + Quoted(value) + " is not a number";
            return false;
        }
        if (*out < low || *out > high) {
            error = std::string(kColumns[field].name) + " " + Quoted(value) + " is outside " +
                    Format(low) + " to " + Format(high);
            return false;
        }
        return true;
    }

    // A number that must be given.
    bool needed(Field field, double low, double high, double& out, std::string& error) const {
        std::optional<double> value;
        if (!number(field, low, high, value, error)) {
            return false;
        }
        if (!value) {
            error = std::string(kColumns[field].name) + " is empty";
            return false;
        }
        out = *value;
        return true;
    }

private:
    static std::string Format(double value) {
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    }

    const std::vector<std::string>& fields_;
    const std::array<int, kFieldCount>& index_;
};

constexpr double kHuge = 1e9;

std::string ReadShower(const RowReader& row, Shower& shower) {
    std::string error;
    const std::string_view number = row.text(kIauNumber);
    const auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), shower.iauNumber);
    if (number.empty() || ec != std::errc() || end != number.data() + number.size() ||
        shower.iauNumber < 0) {
        return "iau_no " + Quoted(number) + " is not a whole number";
    }
    shower.code = row.text(kCode);
    if (shower.code.empty()) {
        return "code is empty";
    }
    shower.name = row.text(kName);
    shower.source = row.text(kSource);
    if (!row.needed(kPeak, 0, 360, shower.peakLongitude, error) ||
        !row.needed(kRa, 0, 360, shower.ra, error) ||
        !row.needed(kDec, -90, 90, shower.dec, error) ||
        !row.number(kRaDrift, -kHuge, kHuge, shower.raDrift, error) ||
        !row.number(kDecDrift, -kHuge, kHuge, shower.decDrift, error) ||
        !row.number(kVelocity, 0, kHuge, shower.velocity, error) ||
        !row.number(kSpanBegin, 0, 360, shower.spanBegin, error) ||
        !row.number(kSpanEnd, 0, 360, shower.spanEnd, error)) {
        return error;
    }
    if (shower.spanBegin.has_value() != shower.spanEnd.has_value()) {
        return "lsun_begin_deg and lsun_end_deg must both be given or both be empty";
    }
    return std::string();
}

ShowerTableReading Refused(int line, std::string error) {
    ShowerTableReading reading;
    reading.errorLine = line;
    reading.error = std::move(error);
    return reading;
}

}  // namespace

ShowerTableReading ParseShowerTable(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);  // a byte order mark
    }
    std::size_t position = 0;
    std::string error;
    const auto header = SplitFields(NextLine(text, position), error);
    if (!header) {
        return Refused(1, error);
    }
    if (header->size() == 1 && header->front().empty()) {
        return Refused(1, "there is no header row naming the columns");
    }
    std::array<int, kFieldCount> index;
    index.fill(-1);
    for (std::size_t at = 0; at < header->size(); ++at) {
        for (int field = 0; field < kFieldCount; ++field) {
            if ((*header)[at] != kColumns[field].name) {
                continue;
            }
            if (index[field] >= 0) {
                return Refused(
                    1, "the column " + std::string(kColumns[field].name) + " is named twice");
            }
            index[field] = static_cast<int>(at);
        }
    }
    for (int field = 0; field < kFieldCount; ++field) {
        if (kColumns[field].needed && index[field] < 0) {
            return Refused(1, "the header row has no column " + std::string(kColumns[field].name));
        }
    }

    ShowerTableReading reading;
    int lineNumber = 1;
    while (position < text.size()) {
        ++lineNumber;
        const std::string_view line = NextLine(text, position);
        if (TrimBlanks(line).empty()) {
            continue;
        }
        const auto fields = SplitFields(line, error);
        if (!fields) {
            return Refused(lineNumber, error);
        }
        if (fields->size() != header->size()) {
            return Refused(lineNumber, std::to_string(fields->size()) +
                                           " fields where the header row has " +
                                           std::to_string(header->size()));
        }
        Shower shower;
        error = ReadShower(RowReader(*fields, index), shower);
        if (!error.empty()) {
            return Refused(lineNumber, error);
        }
        reading.showers.push_back(std::move(shower));
    }
    if (reading.showers.empty()) {
        return Refused(lineNumber + 1, "the table has no showers after the header row");
    }
    return reading;
}

std::string DescribeTableError(const ShowerTableReading& reading) {
    return "line " + std::to_string(reading.errorLine) + ": " + reading.error;
}

}  // namespace orvenda
