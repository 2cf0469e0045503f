#pragma once

// The session file: a headerless sequence of 324-byte records, one per row.

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "session_table.h"

namespace orvenda {

inline constexpr int recordSize = 324;
inline constexpr int recordTextSize = 40;

using RecordText = std::array<char, recordTextSize>;

// What a record field holds. The kind fixes the field's bytes: whole numbers
// are signed 16-bit integers, coordinates doubles, texts 40 bytes.
enum class FieldKind { position, meteorNumber, rightAscension, declination, text };

constexpr bool IsWholeNumber(FieldKind kind) {
    return kind == FieldKind::position || kind == FieldKind::meteorNumber;
}

constexpr bool IsCoordinate(FieldKind kind) {
    return kind == FieldKind::rightAscension || kind == FieldKind::declination;
}

constexpr int FieldSize(FieldKind kind) {
    return IsWholeNumber(kind) ? 2 : IsCoordinate(kind) ? 8 : recordTextSize;
}

// One field of a record after the chart number: the table column it carries,
// where it starts and what it holds. The row's member of the column
// (MemberOf) is the field's value, of the kind's type.
struct RecordField {
    Column column;
    int offset;
    FieldKind kind;
};

// The chart number, a 16-bit integer, opens every record.
inline constexpr int mapOffset = 0;

// The record layout: every field after the chart number, in file order. All
// numbers are little-endian; there is no padding between fields. Texts are
// Windows-1252 bytes, blank padded.
inline constexpr std::array<RecordField, columnCount> recordFields{{
    {Column::x1, 2, FieldKind::position},
    {Column::y1, 4, FieldKind::position},
    {Column::x2, 6, FieldKind::position},
    {Column::y2, 8, FieldKind::position},
    {Column::number, 10, FieldKind::meteorNumber},
    {Column::rightasc1, 12, FieldKind::rightAscension},
    {Column::decl1, 20, FieldKind::declination},
    {Column::rightasc2, 28, FieldKind::rightAscension},
    {Column::decl2, 36, FieldKind::declination},
    {Column::mag, 44, FieldKind::text},
    {Column::observ, 84, FieldKind::text},
    {Column::vel, 124, FieldKind::text},
    {Column::place, 164, FieldKind::text},
    {Column::time, 204, FieldKind::text},
    {Column::date, 244, FieldKind::text},
    {Column::header, 284, FieldKind::text},
}};

// The field that carries the column.
constexpr const RecordField& RecordFieldOf(Column column) {
    for (const RecordField& field : recordFields) {
        if (field.column == column) {
            return field;
        }
    }
    return recordFields.back();  // not reached: every column has a field
}

namespace record_layout_checks {
// The fields follow the chart number without gaps, fill the record exactly,
// carry every column once, and each field's kind is its column's.
constexpr bool IsConsistent() {
    int next = mapOffset + 2;
    bool seen[columnCount] = {};
    for (const RecordField& field : recordFields) {
        const auto index = static_cast<int>(field.column);
        const ColumnKind column = KindOf(field.column);
        const bool kind = field.kind == FieldKind::position ? column == ColumnKind::position
                          : field.kind == FieldKind::meteorNumber
                              ? column == ColumnKind::meteorNumber
                          : IsCoordinate(field.kind) ? column == ColumnKind::coordinate
                                                     : column == ColumnKind::text;
        if (field.offset != next || seen[index] || !kind) {
            return false;
        }
        seen[index] = true;
        next += FieldSize(field.kind);
    }
    return next == recordSize;
}
static_assert(IsConsistent(), "the record layout has a gap, an overlap or a field of a wrong kind");
}  // namespace record_layout_checks

// What EncodeRow does with a coordinate never computed.
enum class MissingCoordinate {
    refuse,    // writes nothing more and names the column: a session file holds numbers only
    writeNaN,  // writes NaN, which DecodeSession refuses rather than reading as a number
};
// Writes the row as a 324-byte record carrying the chart at out: numbers as
// the row holds them, texts cut or padded to 40 characters. With `refuse`, a
// row with a coordinate never computed gives the first such column in table
// order, and the record is incomplete; otherwise nothing.
std::optional<Column> EncodeRow(const MeteorRecord& row, std::int16_t chart, char* out,
                                MissingCoordinate missing = MissingCoordinate::refuse);
// Sets the chart number of the record at out.
void SetRecordChart(char* out, std::int16_t chart);

// Texts: one byte per character in Windows-1252; a character outside it is
// written as '?'.
QByteArray EncodeWindows1252(const QString& text);
// Writes the bytes of text's first characters at out, at most capacity of
// them; returns how many.
qsizetype EncodeWindows1252Into(char* out, qsizetype capacity, QStringView text);
QString DecodeWindows1252(QByteArrayView bytes);
// A record text: encoded, cut after 40 characters or padded with blanks.
RecordText ToRecordText(const QString& text);
// The text of a record field with blanks (only blanks) trimmed at both ends.
QString FromRecordText(const RecordText& field);

// A row that cannot be saved: a coordinate of it was never computed.
struct ConversionFailure {
    int row = 0;  // table index, 0-based
    Column column = Column::rightasc1;
};
// A message for the user naming the row as numbered in the data sheet and the field.
QString DescribeConversionFailure(const ConversionFailure& failure);

struct EncodedSession {
    QByteArray bytes;                          // every record, when all rows convert
    std::optional<ConversionFailure> failure;  // the first row that does not
};
// Writes every row of the table into records carrying mapNumber, numbers as
// the row holds them, texts cut or padded to 40 characters. Nothing is
// written anywhere; on a failure bytes is empty.
EncodedSession EncodeSession(const SessionTable& table, std::int16_t mapNumber);

// What a file must hold to open as a session, record by record: the chart
// number of a chart (1 to 9), the same in every record; right ascensions from
// 0 to 360 and declinations from -90 to 90 degrees; positions on the chart
// picture. The picture's frame, two pixels wide, reports clicks from -30 twips
// on, so a position below that never came from the chart. No upper bound on
// positions: the chart images are not the program's to size.
inline constexpr int firstChart = 1;
inline constexpr int lastChart = 9;
inline constexpr int lowestPosition = -30;

struct DecodedSession {
    std::vector<MeteorRecord> rows;         // as the records hold them, file order
    std::optional<std::int16_t> mapNumber;  // the records' chart; none for no records
    QString error;                          // non-empty: the file is refused as a whole
    bool ok() const { return error.isEmpty(); }
};
// Reads every whole record of bytes (trailing bytes are ignored) into rows,
// texts trimmed of blanks. Bytes that are no session (see above) are refused
// as a whole: no rows, and an error naming the first record that fails and
// why (its numbers written for locale).
DecodedSession DecodeSession(QByteArrayView bytes, const QLocale& locale = QLocale());

// DecodeSession a piece at a time, for a file read in pieces: the records in
// file order, each piece whole records (an incomplete record at the end of
// the last piece is ignored). The rows, and the refusal of the first record
// that fails, are those DecodeSession gives for the whole file.
class SessionDecoder {
public:
    // `expectedRecords`: how many records the file holds (the rows' room is
    // taken once).
    explicit SessionDecoder(qsizetype expectedRecords = 0, const QLocale& locale = QLocale());
    ~SessionDecoder();
    SessionDecoder(const SessionDecoder&) = delete;
    SessionDecoder& operator=(const SessionDecoder&) = delete;

    // Decodes the whole records of `bytes`; false once the file is refused.
    bool add(QByteArrayView bytes);
    // The session decoded: no rows and the error when refused. The decoder
    // takes nothing more afterwards.
    DecodedSession finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The largest session file that can be opened: maxRows records plus an
// incomplete trailing record.
inline constexpr qint64 maxSessionFileSize =
    qint64{SessionTable::maxRows} * recordSize + (recordSize - 1);

// The message for the user when DecodeSession refused the file at path:
// the file's name, then why.
QString RefusedSessionFile(const QString& path, const QString& reason);

}  // namespace orvenda
