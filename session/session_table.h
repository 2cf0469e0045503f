#pragma once

// The session table: every accepted meteor, in order of acceptance, as text.

#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sky/path_coordinates.h"

namespace orvenda {

// The sixteen columns, in the order in which a row is appended.
enum class Column : int {
    x1,
    y1,
    x2,
    y2,
    rightasc1,
    decl1,
    rightasc2,
    decl2,
    mag,
    observ,
    header,
    time,
    date,
    vel,
    place,
    number,
};
inline constexpr int columnCount = 16;

// One row of the session table: sixteen texts named as the columns.
struct MeteorRecord {
    QString x1, y1, x2, y2;
    QString rightasc1, decl1, rightasc2, decl2;
    QString mag, observ, header, time, date, vel, place, number;

    const QString& field(Column column) const;
    QString& field(Column column);

    bool operator==(const MeteorRecord&) const = default;
};

// The column's name as the program shows it in messages ("meteor number").
QString ColumnDisplayName(Column column);

class SessionTable {
public:
    // Row indexes and the row count are 16-bit values.
    static constexpr int maxRows = 32767;

    std::int16_t rowCount() const { return static_cast<std::int16_t>(rows_.size()); }
    bool isFull() const { return rows_.size() >= static_cast<std::size_t>(maxRows); }

    const MeteorRecord& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    const QString& field(int index, Column column) const { return row(index).field(column); }

    // Appends a row at the end; returns false (and changes nothing) when the
    // table already holds maxRows rows.
    bool append(MeteorRecord record);
    // Appends all rows or none; returns false when they would not all fit.
    bool appendAll(std::vector<MeteorRecord> records);
    // Removes row index; the rows below move up by one.
    void removeRow(int index);
    void removeAll();

private:
    std::vector<MeteorRecord> rows_;
};

// The nine cell texts of a data sheet row, in grid column order: number,
// rightasc1, decl1, rightasc2, decl2, vel, mag, place, observ.
inline constexpr std::array<Column, 9> gridColumns{
    Column::number, Column::rightasc1, Column::decl1, Column::rightasc2, Column::decl2,
    Column::vel,    Column::mag,       Column::place, Column::observ,
};

// A row's first eight columns from a picked path: the four positions and the
// four coordinates as text (a coordinate never computed as empty text).
void SetPathFields(MeteorRecord& record, const PathCoordinates& path,
                   const QLocale& locale = QLocale());

// The data sheet row text: the nine cells joined by single tabs.
QString rowText(const MeteorRecord& record);

}  // namespace orvenda
