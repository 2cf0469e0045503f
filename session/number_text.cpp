#include "session/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace orvenda {

namespace {

// The number format of every number text: no group separators, whatever the
// user's locale would add.
QLocale NumberLocale(const QLocale& locale) {
    return NumberConversionLocale(locale, QLocale::OmitGroupSeparator);
}

// The number format saving reads with: a group separator is no part of a number.
QLocale ParseLocale(const QLocale& locale) {
    return NumberConversionLocale(locale, QLocale::RejectGroupSeparator);
}

QLocale SameSymbolsLocale(const QLocale& locale) {
    const QLocale named(locale.name());
    const bool same = named.decimalPoint() == locale.decimalPoint() &&
                      named.groupSeparator() == locale.groupSeparator() &&
                      named.zeroDigit() == locale.zeroDigit() &&
                      named.negativeSign() == locale.negativeSign() &&
                      named.positiveSign() == locale.positiveSign() &&
                      named.exponential() == locale.exponential();
    return same ? named : locale;
}

QString GeneralText(double value, int significantDigits, const QLocale& locale) {
    // Negative zero (e.g. a declination rounded from -0.001) reads as plain 0.
    if (value == 0) {
        value = 0;
    }
    return NumberLocale(locale).toString(value, 'g', significantDigits);
}

// The locale's symbol when it is one character, else none.
QChar SingleSymbol(const QString& symbol) {
    return symbol.size() == 1 ? symbol.at(0) : QChar();
}

}  // namespace

QString PositionText(float value, const QLocale& locale) {
    return GeneralText(static_cast<double>(value), 7, locale);
}

QString CoordinateText(double value, const QLocale& locale) {
    return GeneralText(value, 15, locale);
}

QString CoordinateText(const std::optional<double>& value, const QLocale& locale) {
    return value ? CoordinateText(*value, locale) : QString();
}

QString IntegerText(int value, const QLocale& locale) {
    return NumberLocale(locale).toString(value);
}

QLocale NumberConversionLocale(const QLocale& locale, QLocale::NumberOptions options) {
    struct Entry {
        QLocale source;
        QLocale::NumberOptions options;
        QLocale result;
    };
    thread_local std::vector<Entry> cache;
    for (const Entry& entry : cache) {
        if (entry.options == options && entry.source == locale) {
            return entry.result;
        }
    }
    if (cache.size() == 2) {
        cache.erase(cache.begin());
    }
    QLocale result = SameSymbolsLocale(locale);
    result.setNumberOptions(options);
    cache.push_back(Entry{locale, options, result});
    return cache.back().result;
}

std::optional<std::int16_t> TextToInt16(const QString& text, const QLocale& locale) {
    const std::optional<double> value = TextToDouble(text, locale);
    if (!value) {
        return std::nullopt;
    }
    // Nearest whole number, halves to the even one (the default rounding mode).
    const double rounded = std::nearbyint(*value);
    if (rounded < -32768.0 || rounded > 32767.0) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

std::optional<double> ReadPlainNumber(QStringView text, QChar decimalPoint, QChar minusSign) {
    char buffer[64];
    const qsizetype n = text.size();
    if (n == 0 || n > qsizetype{sizeof buffer}) {
        return std::nullopt;
    }
    qsizetype i = 0;
    if (text[0] == minusSign && !minusSign.isNull()) {
        buffer[i++] = '-';
    }
    const qsizetype digitsFrom = i;
    qsizetype point = -1;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            buffer[i] = static_cast<char>(c);
        } else if (text[i] == decimalPoint && !decimalPoint.isNull() && point < 0) {
            point = i;
            buffer[i] = '.';
        } else {
            return std::nullopt;
        }
    }
    if (n == digitsFrom || point == digitsFrom || point == n - 1) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + n, value);
    if (error != std::errc() || end != buffer + n) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> TextToDouble(const QString& text, const QLocale& locale) {
    const QLocale parseLocale = ParseLocale(locale);
    const QString point = parseLocale.decimalPoint();
    const QString minus = parseLocale.negativeSign();
    if (point.size() == 1 && minus.size() == 1) {
        const auto plain = ReadPlainNumber(QStringView(text).trimmed(), point[0], minus[0]);
        if (plain && std::isfinite(*plain)) {
            return plain;
        }
    }
    bool ok = false;
    const double value = parseLocale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

PositionReader::PositionReader(QLocale locale)
    : locale_(std::move(locale)),
      decimalPoint_(SingleSymbol(locale_.decimalPoint())),
      minusSign_(SingleSymbol(locale_.negativeSign())) {}

bool PositionReader::read(const QString& text, float& value) const {
    const auto plain = ReadPlainNumber(text, decimalPoint_, minusSign_);
    if (plain && std::fabs(*plain) <= std::numeric_limits<float>::max()) {
        value = static_cast<float>(*plain);
        return true;
    }
    bool ok = false;
    value = locale_.toFloat(text, &ok);
    return ok;
}

}  // namespace orvenda
