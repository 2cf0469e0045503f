#include "session/session_table.h"

#include <QStringList>
#include <utility>

#include "session/number_text.h"

namespace orvenda {

const QString& MeteorRecord::field(Column column) const {
    return const_cast<MeteorRecord*>(this)->field(column);
}

QString& MeteorRecord::field(Column column) {
    switch (column) {
        case Column::x1:
            return x1;
        case Column::y1:
            return y1;
        case Column::x2:
            return x2;
        case Column::y2:
            return y2;
        case Column::rightasc1:
            return rightasc1;
        case Column::decl1:
            return decl1;
        case Column::rightasc2:
            return rightasc2;
        case Column::decl2:
            return decl2;
        case Column::mag:
            return mag;
        case Column::observ:
            return observ;
        case Column::header:
            return header;
        case Column::time:
            return time;
        case Column::date:
            return date;
        case Column::vel:
            return vel;
        case Column::place:
            return place;
        case Column::number:
            return number;
    }
    return number;  // not reached: every column is handled above
}

QString ColumnDisplayName(Column column) {
    switch (column) {
        case Column::x1:
            return QStringLiteral("beginning x");
        case Column::y1:
            return QStringLiteral("beginning y");
        case Column::x2:
            return QStringLiteral("end x");
        case Column::y2:
            return QStringLiteral("end y");
        case Column::rightasc1:
            return QStringLiteral("beg RA");
        case Column::decl1:
            return QStringLiteral("beg DEC");
        case Column::rightasc2:
            return QStringLiteral("end RA");
        case Column::decl2:
            return QStringLiteral("end DEC");
        case Column::mag:
            return QStringLiteral("magnitude");
        case Column::observ:
            return QStringLiteral("observer ID");
        case Column::header:
            return QStringLiteral("header");
        case Column::time:
            return QStringLiteral("time");
        case Column::date:
            return QStringLiteral("date");
        case Column::vel:
            return QStringLiteral("velocity");
        case Column::place:
            return QStringLiteral("place ID");
        case Column::number:
            return QStringLiteral("meteor number");
    }
    return QString();
}

bool SessionTable::append(MeteorRecord record) {
    if (isFull()) {
        return false;
    }
    rows_.push_back(std::move(record));
    return true;
}

bool SessionTable::appendAll(std::vector<MeteorRecord> records) {
    if (records.size() > static_cast<std::size_t>(maxRows) - rows_.size()) {
        return false;
    }
    rows_.insert(rows_.end(), std::make_move_iterator(records.begin()),
                 std::make_move_iterator(records.end()));
    return true;
}

void SessionTable::removeRow(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) {
        return;
    }
    rows_.erase(rows_.begin() + index);
}

void SessionTable::removeAll() {
    rows_.clear();
}

void SetPathFields(MeteorRecord& record, const PathCoordinates& path, const QLocale& locale) {
    record.x1 = PositionText(path.beginX, locale);
    record.y1 = PositionText(path.beginY, locale);
    record.x2 = PositionText(path.endX, locale);
    record.y2 = PositionText(path.endY, locale);
    record.rightasc1 = CoordinateText(path.beginRA, locale);
    record.decl1 = CoordinateText(path.beginDec, locale);
    record.rightasc2 = CoordinateText(path.endRA, locale);
    record.decl2 = CoordinateText(path.endDec, locale);
}

QString rowText(const MeteorRecord& record) {
    QStringList cells;
    cells.reserve(static_cast<qsizetype>(gridColumns.size()));
    for (Column column : gridColumns) {
        cells.append(record.field(column));
    }
    return cells.join(QLatin1Char('\t'));
}

}  // namespace orvenda
