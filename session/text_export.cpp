#include "session/text_export.h"

#include <QStringList>
#include <array>

#include "session/session_file.h"

namespace orvenda {

namespace {

// The twelve fields of an export line, in order.
constexpr std::array<Column, 12> exportColumns{
    Column::rightasc1, Column::decl1, Column::rightasc2, Column::decl2,
    Column::mag,       Column::vel,   Column::place,     Column::observ,
    Column::header,    Column::date,  Column::time,      Column::number,
};

// Appends the field's text to the line: the observer ID upper-cased; in the
// comma layout quoted, with quotes inside the value doubled so that CSV readers
// get the value back whole.
void AppendField(QString& line, const MeteorRecord& record, Column column,
                 SeparatorCode separatorCode) {
    const QString& text = record.field(column);
    const QString value = column == Column::observ ? text.toUpper() : text;
    if (separatorCode != SeparatorCode::comma) {
        line += value;
        return;
    }
    line += QLatin1Char('"');
    if (value.contains(QLatin1Char('"'))) {
        line += QString(value).replace(QLatin1Char('"'), QLatin1String("\"\""));
    } else {
        line += value;
    }
    line += QLatin1Char('"');
}

QLatin1Char Separator(SeparatorCode separatorCode) {
    switch (separatorCode) {
        case SeparatorCode::comma:
            return QLatin1Char(',');
        case SeparatorCode::tab:
            return QLatin1Char('\t');
        case SeparatorCode::space:
            break;
    }
    return QLatin1Char(' ');
}

}  // namespace

QByteArray ExportLines(const SessionTable& table, SeparatorCode separatorCode) {
    const QLatin1Char separator = Separator(separatorCode);
    QByteArray bytes;
    bytes.reserve(qsizetype{table.rowCount()} * 128);
    QString line;
    for (int i = 0; i < table.rowCount(); ++i) {
        line.resize(0);  // keeps its capacity
        for (std::size_t k = 0; k < exportColumns.size(); ++k) {
            if (k > 0) {
                line += separator;
            }
            AppendField(line, table.row(i), exportColumns[k], separatorCode);
        }
        bytes += EncodeWindows1252(line);
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace orvenda
