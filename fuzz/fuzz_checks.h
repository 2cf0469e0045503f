#pragma once

// The properties the fuzz targets check, shared with the regression tests that
// replay the committed corpora. Each check returns an empty string when the
// property holds, else what went wrong.

#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <cmath>
#include <cstdint>
#include <vector>

#include "session/number_text.h"
#include "session/session_file.h"
#include "session/session_table.h"

namespace orvenda::fuzzing {

// The locales the checks run in: the C locale, locales with a decimal comma
// (German: '.' groups; French: a narrow no-break space groups), locales whose
// minus sign is not one ASCII character (Hebrew, Arabic in Egypt and Persian
// put a direction mark before it; Swedish, Finnish and Lithuanian write
// U+2212), and locales with native digits and the Arabic decimal separator.
inline std::vector<QLocale> CheckedLocales() {
    return {QLocale::c(),
            QLocale(QLocale::German, QLocale::Germany),
            QLocale(QLocale::French, QLocale::France),
            QLocale(QLocale::Hebrew, QLocale::Israel),
            QLocale(QLocale::Arabic, QLocale::Egypt),
            QLocale(QLocale::Persian, QLocale::Iran),
            QLocale(QLocale::Swedish, QLocale::Sweden),
            QLocale(QLocale::Finnish, QLocale::Finland),
            QLocale(QLocale::Lithuanian, QLocale::Lithuania)};
}

// A number text as the program writes it: ASCII digits, at most one leading
// '-' and at most one decimal separator of the locale's (DecimalSeparator).
inline bool FollowsNumberTextRule(const QString& text, const QLocale& locale) {
    const QChar separator = QLatin1Char(DecimalSeparator(locale));
    bool point = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            continue;
        }
        if (c == u'-' && i == 0) {
            continue;
        }
        if (c == separator && !point) {
            point = true;
            continue;
        }
        return false;
    }
    return !text.isEmpty();
}

// Bytes read as a session file, as File > Open reads them. A file that opens
// gives one row per whole record and saves again without a conversion
// failure; the saved records open as the same rows and save as the same bytes.
inline QString CheckSessionFile(QByteArrayView bytes, const QLocale& locale) {
    const DecodedSession decoded = DecodeSession(bytes, locale);
    if (!decoded.ok()) {
        if (!decoded.rows.empty()) {
            return QStringLiteral("a refused file still gave rows");
        }
        return QString();
    }
    const auto records = static_cast<std::size_t>(bytes.size() / recordSize);
    if (decoded.rows.size() != records) {
        return QStringLiteral("%1 rows from %2 whole records")
            .arg(decoded.rows.size())
            .arg(records);
    }
    if (decoded.mapNumber.has_value() != (records > 0)) {
        return QStringLiteral("a chart number without records, or records without one");
    }
    SessionTable table;
    if (!table.appendAll(decoded.rows)) {
        return QStringLiteral("the opened rows do not fit into a table");
    }
    const std::int16_t map = decoded.mapNumber.value_or(0);
    const EncodedSession saved = EncodeSession(table, map);
    if (saved.failure) {
        return QStringLiteral("an opened file cannot be saved: ") +
               DescribeConversionFailure(*saved.failure);
    }
    if (saved.bytes.size() != static_cast<qsizetype>(records) * recordSize) {
        return QStringLiteral("saved %1 bytes for %2 rows").arg(saved.bytes.size()).arg(records);
    }
    const DecodedSession reopened = DecodeSession(saved.bytes, locale);
    if (!reopened.ok()) {
        return QStringLiteral("a saved file is refused: ") + reopened.error;
    }
    if (reopened.rows != decoded.rows) {
        for (std::size_t r = 0; r < decoded.rows.size(); ++r) {
            for (int c = 0; c < columnCount; ++c) {
                const auto column = static_cast<Column>(c);
                const QString before = FieldText(decoded.rows[r], column, locale);
                const QString after = FieldText(reopened.rows[r], column, locale);
                if (before != after) {
                    return QStringLiteral("row %1, %2: \"%3\" came back as \"%4\"")
                        .arg(r + 1)
                        .arg(ColumnDisplayName(column), before, after);
                }
            }
        }
        return QStringLiteral("the saved rows open differently");
    }
    if (reopened.mapNumber != decoded.mapNumber) {
        return QStringLiteral("the chart number changed");
    }
    SessionTable again;
    if (!again.appendAll(reopened.rows)) {
        return QStringLiteral("the reopened rows do not fit into a table");
    }
    const EncodedSession savedAgain = EncodeSession(again, map);
    if (savedAgain.failure || savedAgain.bytes != saved.bytes) {
        return QStringLiteral("saving the reopened rows gives other bytes");
    }
    return QString();
}

// A text converted as saving converts the table's numbers. A double is
// finite; a 16-bit value is the nearest whole number to the double (halves
// to the even one) and exists exactly when that number fits; the texts the
// program writes for the results read back as the same values.
inline QString CheckNumberText(const QString& text, const QLocale& locale) {
    const std::optional<double> real = TextToDouble(text, locale);
    const std::optional<std::int16_t> whole = TextToInt16(text, locale);
    if (!real) {
        return whole ? QStringLiteral("a whole number from a text that is no number") : QString();
    }
    const double value = *real;
    if (!std::isfinite(value)) {
        return QStringLiteral("a number that is not finite");
    }
    // The text a coordinate is written with follows the rule, reads back, and
    // its value is written with the same text again.
    const QString written = CoordinateText(value, locale);
    if (!FollowsNumberTextRule(written, locale)) {
        return QStringLiteral("%1 is written as \"%2\"").arg(value, 0, 'g', 17).arg(written);
    }
    const std::optional<double> again = TextToDouble(written, locale);
    if (!again) {
        return QStringLiteral("\"%1\" does not read back").arg(written);
    }
    if (TextToDouble(CoordinateText(*again, locale), locale) != again) {
        return QStringLiteral("the text of %1 is no fixed point").arg(value, 0, 'g', 17);
    }
    if (!whole) {
        // Only values that round to a whole number outside -32768..32767 fail.
        if (value >= -32768.5 && value < 32767.5) {
            return QStringLiteral("%1 gave no 16-bit value").arg(value, 0, 'g', 17);
        }
        return QString();
    }
    const double difference = std::abs(value - *whole);
    if (difference > 0.5) {
        return QStringLiteral("%1 rounded to %2").arg(value, 0, 'g', 17).arg(*whole);
    }
    if (difference == 0.5 && *whole % 2 != 0) {
        return QStringLiteral("the half %1 rounded to the odd %2")
            .arg(value, 0, 'g', 17)
            .arg(*whole);
    }
    if (!FollowsNumberTextRule(IntegerText(*whole, locale), locale) ||
        TextToInt16(IntegerText(*whole, locale), locale) != whole) {
        return QStringLiteral("the text of %1 does not read back").arg(*whole);
    }
    return QString();
}

}  // namespace orvenda::fuzzing
