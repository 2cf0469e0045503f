#pragma once

// Numbers and their texts: how the session table writes numbers, how saving
// reads them back, and how the chart reads positions back for its marks.

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace orvenda {

// Number to text: general decimal form, no exponent, no group separators, the
// locale's decimal separator, a leading minus for negative values.
// Positions (single precision) keep up to 7 significant digits.
QString PositionText(float value, const QLocale& locale = QLocale());
// Coordinates (double precision) keep up to 15 significant digits.
QString CoordinateText(double value, const QLocale& locale = QLocale());
// A coordinate never computed gives empty text.
QString CoordinateText(const std::optional<double>& value, const QLocale& locale = QLocale());
// Whole numbers (as stored in session files).
QString IntegerText(int value, const QLocale& locale = QLocale());

// The locale to convert numbers with, options set: for the system locale, whose
// every conversion asks the platform for each symbol, a locale of the same
// name when its number symbols are the same. The last two asked for are kept.
QLocale NumberConversionLocale(const QLocale& locale, QLocale::NumberOptions options);

// Text to number, as saving converts the table's texts: a decimal number in
// the locale, blanks around it allowed. 16-bit values are rounded to the
// nearest, halves to even. Empty text, text that is not a finite number and a
// 16-bit result outside -32768..32767 give nothing.
std::optional<std::int16_t> TextToInt16(const QString& text, const QLocale& locale = QLocale());
std::optional<double> TextToDouble(const QString& text, const QLocale& locale = QLocale());

// A number written plainly: digits with at most one decimal point between
// digits and an optional leading minus sign, given the locale's two symbols.
// Read with std::from_chars, to the value QLocale reads from the same text
// (both round correctly) without its cost per call; nothing for any other
// text, which the caller then gives to the locale.
std::optional<double> ReadPlainNumber(QStringView text, QChar decimalPoint, QChar minusSign);

// A position text of the table read back as a single-precision number; the
// texts were written with the same locale. Plain texts, as PositionText and
// IntegerText write them, are read without the locale's cost per call
// (ReadPlainNumber); others by the locale.
class PositionReader {
public:
    explicit PositionReader(QLocale locale = QLocale());

    // False, and value unspecified, for a text that is no number.
    bool read(const QString& text, float& value) const;

private:
    QLocale locale_;
    QChar decimalPoint_;
    QChar minusSign_;
};

}  // namespace orvenda
