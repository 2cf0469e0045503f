#pragma once

// Small pieces of reading CSV text shared by the program's tables.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvenda::csv_text {

// Given text and a position; returns the line starting there without its line
// end (LF or CR LF), and moves the position past the line end.
std::string_view NextLine(std::string_view text, std::size_t& position);

// Given text; the same without blanks (spaces, tabs) at either end.
std::string_view TrimBlanks(std::string_view text);

// Given one line of CSV; returns its fields with RFC 4180 quotes undone and
// blanks outside quotes trimmed, or nothing (and a message) when a quote is
// misplaced or left open.
std::optional<std::vector<std::string>> SplitFields(std::string_view line, std::string& error);
// The same into `fields`, whose strings are reused from line to line; false
// (and a message) where SplitFields gives nothing.
bool SplitFieldsInto(std::string_view line, std::vector<std::string>& fields, std::string& error);

// Given a field's text; returns its number, or nothing when it is not a
// finite decimal number with a dot as decimal point (a leading '+' is allowed).
std::optional<double> ReadNumber(std::string_view text);

// Given text; true when it is well-formed UTF-8 (shortest forms, no
// surrogates) without control characters.
bool IsCleanText(std::string_view text);

}  // namespace orvenda::csv_text
