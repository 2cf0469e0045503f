#include "session/session_file.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <QDir>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>

#include "session/number_text.h"

namespace orvenda {

namespace {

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

// A record text at out: the first 40 characters, padded with blanks.
void PutRecordText(char* out, QStringView text) {
    const qsizetype written = EncodeWindows1252Into(out, recordTextSize, text);
    std::memset(out + written, ' ', static_cast<std::size_t>(recordTextSize - written));
}

// The members of the row that carry each record field, in file order.
struct RowMembers {
    std::array<ColumnMember, columnCount> members;
    RowMembers() {
        for (std::size_t i = 0; i < recordFields.size(); ++i) {
            members[i] = MemberOf(recordFields[i].column);
        }
    }
};

const RowMembers& RowMembersOfFields() {
    static const RowMembers members;
    return members;
}

QString Refusal(qsizetype record, const QString& reason) {
    return QStringLiteral("Meteor %1 in the file %2; the file is damaged or is not a session file.")
        .arg(record + 1)
        .arg(reason);
}

// The degrees a coordinate of the kind may hold.
struct CoordinateRange {
    int low;
    int high;
};

constexpr CoordinateRange RangeOf(FieldKind kind) {
    return kind == FieldKind::rightAscension ? CoordinateRange{0, 360} : CoordinateRange{-90, 90};
}

QString PositionProblem(Column column, std::int16_t value, const QLocale& locale) {
    return QStringLiteral("has the %1 %2, outside the chart picture")
        .arg(ColumnDisplayName(column), IntegerText(value, locale));
}

QString CoordinateProblem(const RecordField& field, double value, const QLocale& locale) {
    const QString name = ColumnDisplayName(field.column);
    if (std::isnan(value)) {
        return QStringLiteral("has no number as its %1").arg(name);
    }
    const CoordinateRange range = RangeOf(field.kind);
    return QStringLiteral("has the %1 %2, not from %3 to %4")
        .arg(name, CoordinateText(value, locale), IntegerText(range.low, locale),
             IntegerText(range.high, locale));
}

}  // namespace

std::optional<Column> EncodeRow(const MeteorRecord& row, std::int16_t chart, char* out,
                                MissingCoordinate missing) {
    const auto& members = RowMembersOfFields().members;
    PutInt16(out, mapOffset, chart);
    for (std::size_t f = 0; f < recordFields.size(); ++f) {
        const RecordField& field = recordFields[f];
        const ColumnMember& member = members[f];
        if (member.whole) {
            PutInt16(out, field.offset, row.*member.whole);
        } else if (member.real) {
            const std::optional<double>& value = row.*member.real;
            if (value) {
                PutDouble(out, field.offset, *value);
            } else if (missing == MissingCoordinate::writeNaN) {
                PutDouble(out, field.offset, std::numeric_limits<double>::quiet_NaN());
            } else {
                // The first such column in table order, whatever the order of
                // the fields in the file.
                for (Column c :
                     {Column::rightasc1, Column::decl1, Column::rightasc2, Column::decl2}) {
                    if (!(row.*MemberOf(c).real)) {
                        return c;
                    }
                }
            }
        } else {
            PutRecordText(out + field.offset, row.*member.text);
        }
    }
    return std::nullopt;
}

void SetRecordChart(char* out, std::int16_t chart) {
    PutInt16(out, mapOffset, chart);
}

QByteArray EncodeWindows1252(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bytes.resize(EncodeWindows1252Into(bytes.data(), text.size(), text));
    return bytes;
}

// A character outside the Basic Multilingual Plane is one character, written
// as one '?'.
qsizetype EncodeWindows1252Into(char* out, qsizetype capacity, QStringView text) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size() && n < capacity; ++i) {
        const QChar unit = text[i];
        if (unit.isSurrogate()) {
            if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
            }
            out[n++] = '?';
            continue;
        }
        out[n++] = EncodeWindows1252Char(unit.unicode());
    }
    return n;
}

QString DecodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        *out++ = code >= 0x80 && code < 0xA0 ? QChar(windows1252High[code - 0x80]) : QChar(code);
    }
    return text;
}

RecordText ToRecordText(const QString& text) {
    RecordText field;
    PutRecordText(field.data(), text);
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
    return QStringLiteral(
               "The meteor in row %1 of the data sheet cannot be saved: its %2 was never "
               "computed.")
        .arg(failure.row + 1)
        .arg(ColumnDisplayName(failure.column));
}

namespace {

// Given fresh memory about to be filled; asks the kernel to back its whole
// 2 MB stretches with large pages. The rows of a large session are several
// megabytes of memory the process has never touched: in small pages each
// 4 KB costs a page fault when a row is first written, and in a new process
// those faults were a fifth of what opening the largest session cost. Only
// advice: where the system has no large pages the memory is as before.
void AdviseLargePages(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t largePage = std::uintptr_t{1} << 21;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (begin + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t to = (begin + bytes) & ~(largePage - 1);
    if (to > from) {
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)bytes;
#endif
}

// The last texts read from one field of a file, by their bytes: meteors of
// one night share their date, observer, place and header, and magnitudes and
// velocities take few values, so most texts are one shared string.
class RecentTexts {
public:
    QString find(const char* bytes) {
        for (const Entry& entry : entries_) {
            if (entry.used && std::memcmp(entry.bytes.data(), bytes, recordTextSize) == 0) {
                return entry.text;
            }
        }
        Entry& entry = entries_[next_];
        next_ = (next_ + 1) % entries_.size();
        entry.used = true;
        entry.bytes = GetText(bytes, 0);
        entry.text = FromRecordText(entry.bytes);
        return entry.text;
    }

private:
    struct Entry {
        bool used = false;
        RecordText bytes{};  // a copy: the file may come in pieces
        QString text;
    };
    std::array<Entry, 8> entries_;
    std::size_t next_ = 0;
};

}  // namespace

EncodedSession EncodeSession(const SessionTable& table, std::int16_t mapNumber) {
    EncodedSession result;
    const int rowCount = table.rowCount();
    QByteArray bytes(qsizetype{rowCount} * recordSize, Qt::Uninitialized);
    for (int i = 0; i < rowCount; ++i) {
        if (const std::optional<Column> missing =
                EncodeRow(table.row(i), mapNumber, bytes.data() + qsizetype{i} * recordSize)) {
            result.failure = ConversionFailure{i, *missing};
            return result;
        }
    }
    result.bytes = std::move(bytes);
    return result;
}

struct SessionDecoder::State {
    explicit State(const QLocale& chosen) : locale(chosen) {}

    QLocale locale;
    std::array<RecentTexts, columnCount> texts;
    DecodedSession result;
    qsizetype records = 0;  // decoded so far
    bool refused = false;
};

SessionDecoder::SessionDecoder(qsizetype expectedRecords, const QLocale& locale)
    : state_(std::make_unique<State>(locale)) {
    std::vector<MeteorRecord>& rows = state_->result.rows;
    rows.reserve(
        static_cast<std::size_t>(std::clamp<qsizetype>(expectedRecords, 0, SessionTable::maxRows)));
    AdviseLargePages(rows.data(), rows.capacity() * sizeof(MeteorRecord));
}

SessionDecoder::~SessionDecoder() = default;

bool SessionDecoder::add(QByteArrayView bytes) {
    State& s = *state_;
    if (s.refused) {
        return false;
    }
    const QLocale& locale = s.locale;
    DecodedSession& result = s.result;
    const qsizetype recordCount = bytes.size() / recordSize;
    if (s.records + recordCount > SessionTable::maxRows) {
        result.error = QStringLiteral("The file holds %1 meteors; a session holds at most %2.")
                           .arg(s.records + recordCount)
                           .arg(SessionTable::maxRows);
        s.refused = true;
        return false;
    }
    const auto& members = RowMembersOfFields().members;
    std::vector<MeteorRecord>& rows = result.rows;
    std::optional<std::int16_t>& mapNumber = result.mapNumber;
    const auto refuse = [&s](QString error) {
        s.result.error = std::move(error);
        s.refused = true;
        return false;
    };
    for (qsizetype i = 0; i < recordCount; ++i) {
        const qsizetype k = s.records++;  // the record's place in the file
        const char* in = bytes.data() + i * recordSize;
        const std::int16_t map = GetInt16(in, mapOffset);
        if (map < firstChart || map > lastChart) {
            return refuse(
                Refusal(k, QStringLiteral("is on chart %1; the charts are numbered %2 to %3")
                               .arg(IntegerText(map, locale), IntegerText(firstChart, locale),
                                    IntegerText(lastChart, locale))));
        }
        if (mapNumber && map != *mapNumber) {
            return refuse(
                Refusal(k, QStringLiteral("is on chart %1, meteor 1 on chart %2; a session is "
                                          "on one chart")
                               .arg(IntegerText(map, locale), IntegerText(*mapNumber, locale))));
        }
        mapNumber = map;
        MeteorRecord& row = rows.emplace_back();
        for (std::size_t f = 0; f < recordFields.size(); ++f) {
            const RecordField& field = recordFields[f];
            const ColumnMember& member = members[f];
            if (member.whole) {
                const std::int16_t value = GetInt16(in, field.offset);
                if (field.kind == FieldKind::position && value < lowestPosition) {
                    return refuse(Refusal(k, PositionProblem(field.column, value, locale)));
                }
                row.*member.whole = value;
            } else if (member.real) {
                const double value = GetDouble(in, field.offset);
                const CoordinateRange range = RangeOf(field.kind);
                if (!(value >= range.low && value <= range.high)) {  // NaN fails too
                    return refuse(Refusal(k, CoordinateProblem(field, value, locale)));
                }
                row.*member.real = value;
            } else {
                row.*member.text = s.texts[f].find(in + field.offset);
            }
        }
    }
    return true;
}

DecodedSession SessionDecoder::finish() {
    DecodedSession result = std::move(state_->result);
    if (!result.ok()) {
        result.rows = {};
        result.mapNumber.reset();
    }
    state_->refused = true;
    return result;
}

DecodedSession DecodeSession(QByteArrayView bytes, const QLocale& locale) {
    const qsizetype recordCount = bytes.size() / recordSize;
    if (recordCount > SessionTable::maxRows) {
        DecodedSession result;
        result.error = QStringLiteral("The file holds %1 meteors; a session holds at most %2.")
                           .arg(recordCount)
                           .arg(SessionTable::maxRows);
        return result;
    }
    SessionDecoder decoder(recordCount, locale);
    decoder.add(bytes);
    return decoder.finish();
}

QString RefusedSessionFile(const QString& path, const QString& reason) {
    return QStringLiteral("The file \"%1\" cannot be opened. %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace orvenda
