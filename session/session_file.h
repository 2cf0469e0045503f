#pragma once

// The session file: a headerless sequence of 324-byte records, one per row.

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "session_table.h"

namespace orvenda {

inline constexpr int recordSize = 324;
inline constexpr int recordTextSize = 40;

using RecordText = std::array<char, recordTextSize>;

// One record. Texts are Windows-1252 bytes, blank padded. Where each member
// lies in the file, and what it holds, is given by recordFields below.
struct MeteorFileRecord {
    std::int16_t map = 0;
    std::int16_t x1 = 0;
    std::int16_t y1 = 0;
    std::int16_t x2 = 0;
    std::int16_t y2 = 0;
    std::int16_t number = 0;
    double rightasc1 = 0;
    double decl1 = 0;
    double rightasc2 = 0;
    double decl2 = 0;
    RecordText mag{};
    RecordText observ{};
    RecordText vel{};
    RecordText place{};
    RecordText time{};
    RecordText date{};
    RecordText header{};
};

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
// where it starts, what it holds and the member of MeteorFileRecord that
// holds it (the one of the kind's type; the others are null).
struct RecordField {
    Column column;
    int offset;
    FieldKind kind;
    std::int16_t MeteorFileRecord::*whole = nullptr;
    double MeteorFileRecord::*real = nullptr;
    RecordText MeteorFileRecord::*text = nullptr;
};

// The chart number, a 16-bit integer, opens every record.
inline constexpr int mapOffset = 0;

// The record layout: every field after the chart number, in file order. All
// numbers are little-endian; there is no padding between fields.
inline constexpr std::array<RecordField, columnCount> recordFields{{
    {Column::x1, 2, FieldKind::position, &MeteorFileRecord::x1},
    {Column::y1, 4, FieldKind::position, &MeteorFileRecord::y1},
    {Column::x2, 6, FieldKind::position, &MeteorFileRecord::x2},
    {Column::y2, 8, FieldKind::position, &MeteorFileRecord::y2},
    {Column::number, 10, FieldKind::meteorNumber, &MeteorFileRecord::number},
    {Column::rightasc1, 12, FieldKind::rightAscension, nullptr, &MeteorFileRecord::rightasc1},
    {Column::decl1, 20, FieldKind::declination, nullptr, &MeteorFileRecord::decl1},
    {Column::rightasc2, 28, FieldKind::rightAscension, nullptr, &MeteorFileRecord::rightasc2},
    {Column::decl2, 36, FieldKind::declination, nullptr, &MeteorFileRecord::decl2},
    {Column::mag, 44, FieldKind::text, nullptr, nullptr, &MeteorFileRecord::mag},
    {Column::observ, 84, FieldKind::text, nullptr, nullptr, &MeteorFileRecord::observ},
    {Column::vel, 124, FieldKind::text, nullptr, nullptr, &MeteorFileRecord::vel},
    {Column::place, 164, FieldKind::text, nullptr, nullptr, &MeteorFileRecord::place},
    {Column::time, 204, FieldKind::text, nullptr, nullptr, &MeteorFileRecord::time},
    {Column::date, 244, FieldKind::text, nullptr, nullptr, &MeteorFileRecord::date},
    {Column::header, 284, FieldKind::text, nullptr, nullptr, &MeteorFileRecord::header},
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
// carry every column once and name the member of their kind's type only.
constexpr bool IsConsistent() {
    int next = mapOffset + 2;
    bool seen[columnCount] = {};
    for (const RecordField& field : recordFields) {
        const auto index = static_cast<int>(field.column);
        const bool member = IsWholeNumber(field.kind)  ? field.whole && !field.real && !field.text
                            : IsCoordinate(field.kind) ? !field.whole && field.real && !field.text
                                                       : !field.whole && !field.real && field.text;
        if (field.offset != next || seen[index] || !member) {
            return false;
        }
        seen[index] = true;
        next += FieldSize(field.kind);
    }
    return next == recordSize;
}
static_assert(IsConsistent(), "the record layout has a gap, an overlap or a wrong member");
}  // namespace record_layout_checks

// Writes the record as 324 little-endian bytes at out.
void EncodeRecord(const MeteorFileRecord& record, char* out);
// Reads a record from 324 bytes at in.
MeteorFileRecord DecodeRecord(const char* in);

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

// The largest session file that can be opened: maxRows records plus an
// incomplete trailing record.
inline constexpr qint64 maxSessionFileSize =
    qint64{SessionTable::maxRows} * recordSize + (recordSize - 1);

// The message for the user when DecodeSession refused the file at path:
// the file's name, then why.
QString RefusedSessionFile(const QString& path, const QString& reason);

}  // namespace orvenda
