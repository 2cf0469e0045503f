#include "csv_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace orvenda::csv_text {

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
    // At most one field more than commas: one allocation per line.
    fields.reserve(static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1);
    if (!SplitFieldsInto(line, fields, error)) {
        return std::nullopt;
    }
    return fields;
}

bool SplitFieldsInto(std::string_view line, std::vector<std::string>& fields, std::string& error) {
    std::size_t count = 0;
    std::size_t i = 0;
    for (;;) {
        if (count == fields.size()) {
            fields.emplace_back();
        }
        std::string& field = fields[count];
        field.clear();
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i == line.size()) {
                    error = "a quoted field is not closed";
                    return false;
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
                return false;
            }
        } else {
            const std::size_t comma = std::min(line.find(',', i), line.size());
            const std::string_view raw = TrimBlanks(line.substr(i, comma - i));
            if (raw.find('"') != std::string_view::npos) {
                error = "a quote inside an unquoted field";
                return false;
            }
            field.assign(raw);
            i = comma;
        }
        ++count;
        if (i >= line.size()) {
            fields.resize(count);
            return true;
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

// Given text; true when it is well-formed UTF-8 (shortest forms, no
// surrogates) without control characters.
bool IsCleanText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                return false;
            }
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
            code = byte & 0x1F;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3;
            code = byte & 0x0F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            code = byte & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(length) > text.size()) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
            (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF ||
            (code >= 0x80 && code < 0xA0)) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace orvenda::csv_text
