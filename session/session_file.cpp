#include "session/session_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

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

QLocale ParseLocale(const QLocale& locale) {
    return NumberConversionLocale(locale, QLocale::RejectGroupSeparator);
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

QString NativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

enum class TargetKind { missing, regular, folder, characterDevice, other };

// What the path names, following symbolic links.
TargetKind KindOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return TargetKind::missing;
    }
    if (info.isDir()) {
        return TargetKind::folder;
    }
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        if (S_ISREG(status.st_mode)) {
            return TargetKind::regular;
        }
        if (S_ISCHR(status.st_mode)) {
            return TargetKind::characterDevice;
        }
        return TargetKind::other;
    }
#endif
    return info.isFile() ? TargetKind::regular : TargetKind::other;
}

QString WriteFailure(const QString& path, const QString& reason) {
    return QStringLiteral("The file \"%1\" could not be written: %2.")
        .arg(NativePath(path), reason);
}

// Why a write stopped early. A short write that the system reported only by
// its count carries no error of its own.
QString ShortWriteReason(const QFileDevice& file, qint64 written, qint64 size) {
    if (written < 0 || file.error() != QFileDevice::NoError) {
        return file.errorString();
    }
    return QStringLiteral("only %1 of %2 bytes could be written; the disk may be full")
        .arg(written)
        .arg(size);
}

// A device such as a terminal or /dev/null cannot be replaced by a new file;
// it is written in place.
QString WriteDevice(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return WriteFailure(path, file.errorString());
    }
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        return WriteFailure(path, ShortWriteReason(file, written, bytes.size()));
    }
    file.close();
    return QString();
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

QString ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes) {
    bytes.clear();
    const auto readFailure = [&path](const QString& reason) {
        return QStringLiteral("The file \"%1\" could not be read: %2.")
            .arg(NativePath(path), reason);
    };
    switch (KindOf(path)) {
        case TargetKind::missing:
            return readFailure(QStringLiteral("there is no such file"));
        case TargetKind::folder:
            return readFailure(QStringLiteral("it is a folder"));
        case TargetKind::characterDevice:
        case TargetKind::other:
            return readFailure(QStringLiteral("it is not a regular file"));
        case TargetKind::regular:
            break;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return readFailure(file.errorString());
    }
    const auto tooLarge = [&path, maxBytes] {
        return QStringLiteral(
                   "The file \"%1\" is too large to be a session of at most %2 meteors "
                   "(it must not exceed %3 bytes).")
            .arg(NativePath(path))
            .arg(SessionTable::maxRows)
            .arg(maxBytes);
    };
    if (file.size() > maxBytes) {
        return tooLarge();
    }
    // Read one byte more than allowed, in case the file grew since its size was taken.
    QByteArray content = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return readFailure(file.errorString());
    }
    if (content.size() > maxBytes) {
        return tooLarge();
    }
    bytes = std::move(content);
    return QString();
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
    switch (KindOf(path)) {
        case TargetKind::folder:
            return WriteFailure(path, QStringLiteral("it is a folder"));
        case TargetKind::characterDevice:
            return WriteDevice(path, bytes);
        case TargetKind::other:
            return WriteFailure(path, QStringLiteral("it is not a regular file"));
        case TargetKind::missing:
        case TargetKind::regular:
            break;
    }
    // The new content goes to a temporary file next to the target, which
    // replaces the target only once it is complete; on any failure the
    // temporary file is removed and the target stays as it was.
    //
    // Unbuffered, so that a short write (a full disk, a size limit) shows in
    // the count that write() returns: through the buffer, Qt reports such a
    // write as a success and commit() would install a truncated file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return WriteFailure(path, file.errorString());
    }
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const QString reason = ShortWriteReason(file, written, bytes.size());
        file.cancelWriting();
        return WriteFailure(path, reason);
    }
    if (!file.commit()) {
        return WriteFailure(path, file.errorString());
    }
    return QString();
}

}  // namespace orvenda
