#include "session/session_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include "session/number_text.h"

namespace orvenda {

namespace {

// Field offsets of a record.
constexpr int mapOffset = 0;
constexpr int x1Offset = 2;
constexpr int y1Offset = 4;
constexpr int x2Offset = 6;
constexpr int y2Offset = 8;
constexpr int numberOffset = 10;
constexpr int rightasc1Offset = 12;
constexpr int decl1Offset = 20;
constexpr int rightasc2Offset = 28;
constexpr int decl2Offset = 36;
constexpr int magOffset = 44;
constexpr int observOffset = 84;
constexpr int velOffset = 124;
constexpr int placeOffset = 164;
constexpr int timeOffset = 204;
constexpr int dateOffset = 244;
constexpr int headerOffset = 284;
static_assert(headerOffset + recordTextSize == recordSize);

// Little-endian byte order, independent of the host's.
void PutInt16(char* out, int offset, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    out[offset] = static_cast<char>(bits & 0xFF);
    out[offset + 1] = static_cast<char>(bits >> 8);
}

std::int16_t GetInt16(const char* in, int offset) {
    const auto low = static_cast<unsigned char>(in[offset]);
    const auto high = static_cast<unsigned char>(in[offset + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void PutDouble(char* out, int offset, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        out[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
}

double GetDouble(const char* in, int offset) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        bits |= std::uint64_t{static_cast<unsigned char>(in[offset + i])} << (8 * i);
    }
    return std::bit_cast<double>(bits);
}

void PutText(char* out, int offset, const RecordText& text) {
    std::memcpy(out + offset, text.data(), text.size());
}

RecordText GetText(const char* in, int offset) {
    RecordText text;
    std::memcpy(text.data(), in + offset, text.size());
    return text;
}

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters
// of the same code, as in the usual decoders, so that they survive a round trip.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

char EncodeWindows1252Char(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return static_cast<char>(unit);
    }
    for (int i = 0; i < 32; ++i) {
        if (windows1252High[i] == unit) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

std::optional<std::int16_t> ConvertInt16(const MeteorRecord& row, Column column,
                                         const QLocale& locale, int index,
                                         std::optional<ConversionFailure>& failure) {
    auto value = TextToInt16(row.field(column), locale);
    if (!value && !failure) {
        failure = ConversionFailure{index, column, row.field(column)};
    }
    return value;
}

std::optional<double> ConvertDouble(const MeteorRecord& row, Column column, const QLocale& locale,
                                    int index, std::optional<ConversionFailure>& failure) {
    auto value = TextToDouble(row.field(column), locale);
    if (!value && !failure) {
        failure = ConversionFailure{index, column, row.field(column)};
    }
    return value;
}

bool IsInt16Column(Column column) {
    switch (column) {
        case Column::x1:
        case Column::y1:
        case Column::x2:
        case Column::y2:
        case Column::number:
            return true;
        default:
            return false;
    }
}

// A coordinate read from a file must come out as a text that saving reads
// back: not NaN or infinite, nor so close to the largest double that its
// 15-digit text overflows.
bool IsSavableCoordinate(double value, const QLocale& locale) {
    // Only values next to the largest double need the round trip.
    return std::isfinite(value) &&
           (std::fabs(value) < 1e308 ||
            TextToDouble(CoordinateText(value, locale), locale).has_value());
}

}  // namespace

void EncodeRecord(const MeteorFileRecord& record, char* out) {
    PutInt16(out, mapOffset, record.map);
    PutInt16(out, x1Offset, record.x1);
    PutInt16(out, y1Offset, record.y1);
    PutInt16(out, x2Offset, record.x2);
    PutInt16(out, y2Offset, record.y2);
    PutInt16(out, numberOffset, record.number);
    PutDouble(out, rightasc1Offset, record.rightasc1);
    PutDouble(out, decl1Offset, record.decl1);
    PutDouble(out, rightasc2Offset, record.rightasc2);
    PutDouble(out, decl2Offset, record.decl2);
    PutText(out, magOffset, record.mag);
    PutText(out, observOffset, record.observ);
    PutText(out, velOffset, record.vel);
    PutText(out, placeOffset, record.place);
    PutText(out, timeOffset, record.time);
    PutText(out, dateOffset, record.date);
    PutText(out, headerOffset, record.header);
}

MeteorFileRecord DecodeRecord(const char* in) {
    MeteorFileRecord record;
    record.map = GetInt16(in, mapOffset);
    record.x1 = GetInt16(in, x1Offset);
    record.y1 = GetInt16(in, y1Offset);
    record.x2 = GetInt16(in, x2Offset);
    record.y2 = GetInt16(in, y2Offset);
    record.number = GetInt16(in, numberOffset);
    record.rightasc1 = GetDouble(in, rightasc1Offset);
    record.decl1 = GetDouble(in, decl1Offset);
    record.rightasc2 = GetDouble(in, rightasc2Offset);
    record.decl2 = GetDouble(in, decl2Offset);
    record.mag = GetText(in, magOffset);
    record.observ = GetText(in, observOffset);
    record.vel = GetText(in, velOffset);
    record.place = GetText(in, placeOffset);
    record.time = GetText(in, timeOffset);
    record.date = GetText(in, dateOffset);
    record.header = GetText(in, headerOffset);
    return record;
}

QByteArray EncodeWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isSurrogate()) {
            // A character outside the Basic Multilingual Plane is one
            // character, written as one '?'.
            if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                ++i;
            }
            bytes.append('?');
            continue;
        }
        bytes.append(EncodeWindows1252Char(unit.unicode()));
    }
    return bytes;
}

QString DecodeWindows1252(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x80 && code < 0xA0) {
            text.append(QChar(windows1252High[code - 0x80]));
        } else {
            text.append(QChar(code));
        }
    }
    return text;
}

RecordText ToRecordText(const QString& text) {
    RecordText field;
    field.fill(' ');
    const QByteArray bytes = EncodeWindows1252(text);
    std::memcpy(field.data(), bytes.constData(),
                static_cast<std::size_t>(std::min<qsizetype>(bytes.size(), recordTextSize)));
    return field;
}

QString FromRecordText(const RecordText& field) {
    std::size_t begin = 0;
    std::size_t end = field.size();
    while (begin < end && field[begin] == ' ') {
        ++begin;
    }
    while (end > begin && field[end - 1] == ' ') {
        --end;
    }
    return DecodeWindows1252(
        QByteArrayView(field.data() + begin, static_cast<qsizetype>(end - begin)));
}

QString DescribeConversionFailure(const ConversionFailure& failure) {
    const QString start =
        QStringLiteral("The meteor in row %1 of the data sheet cannot be saved: its %2")
            .arg(failure.row + 1)
            .arg(ColumnDisplayName(failure.column));
    if (failure.text.trimmed().isEmpty()) {
        return start + QStringLiteral(" is empty.");
    }
    const QString quoted = QStringLiteral(" \"%1\"").arg(failure.text);
    if (IsInt16Column(failure.column)) {
        return start + quoted + QStringLiteral(" is not a whole number from -32768 to 32767.");
    }
    return start + quoted + QStringLiteral(" is not a number.");
}

EncodedSession EncodeSession(const SessionTable& table, std::int16_t mapNumber,
                             const QLocale& locale) {
    EncodedSession result;
    const int rowCount = table.rowCount();
    QByteArray bytes(qsizetype{rowCount} * recordSize, '\0');
    for (int i = 0; i < rowCount; ++i) {
        const MeteorRecord& row = table.row(i);
        std::optional<ConversionFailure> failure;
        const auto x1 = ConvertInt16(row, Column::x1, locale, i, failure);
        const auto y1 = ConvertInt16(row, Column::y1, locale, i, failure);
        const auto x2 = ConvertInt16(row, Column::x2, locale, i, failure);
        const auto y2 = ConvertInt16(row, Column::y2, locale, i, failure);
        const auto rightasc1 = ConvertDouble(row, Column::rightasc1, locale, i, failure);
        const auto decl1 = ConvertDouble(row, Column::decl1, locale, i, failure);
        const auto rightasc2 = ConvertDouble(row, Column::rightasc2, locale, i, failure);
        const auto decl2 = ConvertDouble(row, Column::decl2, locale, i, failure);
        const auto number = ConvertInt16(row, Column::number, locale, i, failure);
        if (failure) {
            result.failure = failure;
            return result;
        }
        MeteorFileRecord record;
        record.map = mapNumber;
        record.x1 = *x1;
        record.y1 = *y1;
        record.x2 = *x2;
        record.y2 = *y2;
        record.number = *number;
        record.rightasc1 = *rightasc1;
        record.decl1 = *decl1;
        record.rightasc2 = *rightasc2;
        record.decl2 = *decl2;
        record.mag = ToRecordText(row.mag);
        record.observ = ToRecordText(row.observ);
        record.vel = ToRecordText(row.vel);
        record.place = ToRecordText(row.place);
        record.time = ToRecordText(row.time);
        record.date = ToRecordText(row.date);
        record.header = ToRecordText(row.header);
        EncodeRecord(record, bytes.data() + qsizetype{i} * recordSize);
    }
    result.bytes = std::move(bytes);
    return result;
}

DecodedSession DecodeSession(QByteArrayView bytes, const QLocale& locale) {
    DecodedSession result;
    const qsizetype recordCount = bytes.size() / recordSize;
    if (recordCount > SessionTable::maxRows) {
        result.error = QStringLiteral(
                           "The file holds %1 meteors; a session holds at most %2. The file "
                           "cannot be opened.")
                           .arg(recordCount)
                           .arg(SessionTable::maxRows);
        return result;
    }
    std::vector<MeteorRecord> rows;
    rows.reserve(static_cast<std::size_t>(recordCount));
    std::optional<std::int16_t> mapNumber;
    for (qsizetype k = 0; k < recordCount; ++k) {
        const MeteorFileRecord record = DecodeRecord(bytes.data() + k * recordSize);
        const double coordinates[] = {record.rightasc1, record.decl1, record.rightasc2,
                                      record.decl2};
        if (!std::all_of(std::begin(coordinates), std::end(coordinates),
                         [&locale](double value) { return IsSavableCoordinate(value, locale); })) {
            result.error = QStringLiteral(
                               "Meteor %1 in the file has a coordinate that is not a valid "
                               "number; the file is damaged and cannot be opened.")
                               .arg(k + 1);
            return result;
        }
        mapNumber = record.map;
        MeteorRecord row;
        row.x1 = IntegerText(record.x1, locale);
        row.y1 = IntegerText(record.y1, locale);
        row.x2 = IntegerText(record.x2, locale);
        row.y2 = IntegerText(record.y2, locale);
        row.rightasc1 = CoordinateText(record.rightasc1, locale);
        row.decl1 = CoordinateText(record.decl1, locale);
        row.rightasc2 = CoordinateText(record.rightasc2, locale);
        row.decl2 = CoordinateText(record.decl2, locale);
        row.mag = FromRecordText(record.mag);
        row.observ = FromRecordText(record.observ);
        row.header = FromRecordText(record.header);
        row.time = FromRecordText(record.time);
        row.date = FromRecordText(record.date);
        row.vel = FromRecordText(record.vel);
        row.place = FromRecordText(record.place);
        row.number = IntegerText(record.number, locale);
        rows.push_back(std::move(row));
    }
    result.rows = std::move(rows);
    result.mapNumber = mapNumber;
    return result;
}

}  // namespace orvenda
