#pragma once

// The session file: a headerless sequence of 324-byte records, one per row.

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "session_table.h"

namespace orvenda {

inline constexpr int recordSize = 324;
inline constexpr int recordTextSize = 40;

using RecordText = std::array<char, recordTextSize>;

// One record, fields in file order. Texts are Windows-1252 bytes, blank padded.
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

// Writes the record as 324 little-endian bytes at out.
void EncodeRecord(const MeteorFileRecord& record, char* out);
// Reads a record from 324 bytes at in.
MeteorFileRecord DecodeRecord(const char* in);

// Texts: one byte per character in Windows-1252; a character outside it is
// written as '?'.
QByteArray EncodeWindows1252(const QString& text);
QString DecodeWindows1252(QByteArrayView bytes);
// A record text: encoded, cut after 40 characters or padded with blanks.
RecordText ToRecordText(const QString& text);
// The text of a record field with blanks (only blanks) trimmed at both ends.
QString FromRecordText(const RecordText& field);

// A row whose text cannot be saved.
struct ConversionFailure {
    int row = 0;  // table index, 0-based
    Column column = Column::number;
    QString text;
};
// A message for the user naming the row as numbered in the data sheet and the field.
QString DescribeConversionFailure(const ConversionFailure& failure);

struct EncodedSession {
    QByteArray bytes;                          // every record, when all rows convert
    std::optional<ConversionFailure> failure;  // the first row that does not
};
// Converts every row of the table into records carrying mapNumber. Nothing is
// written anywhere; on a failure bytes is empty.
EncodedSession EncodeSession(const SessionTable& table, std::int16_t mapNumber,
                             const QLocale& locale = QLocale());

struct DecodedSession {
    std::vector<MeteorRecord> rows;         // canonical texts, file order
    std::optional<std::int16_t> mapNumber;  // map of the last record; none for no records
    QString error;                          // non-empty: the file is refused as a whole
    bool ok() const { return error.isEmpty(); }
};
// Reads every whole record of bytes (trailing bytes are ignored) into rows.
DecodedSession DecodeSession(QByteArrayView bytes, const QLocale& locale = QLocale());

// The largest session file that can be opened: maxRows records plus an
// incomplete trailing record.
inline constexpr qint64 maxSessionFileSize =
    qint64{SessionTable::maxRows} * recordSize + (recordSize - 1);

}  // namespace orvenda
