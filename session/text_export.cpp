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

QString ExportField(const MeteorRecord& record, Column column) {
    const QString& text = record.field(column);
    return column == Column::observ ? text.toUpper() : text;
}

QString ExportLine(const MeteorRecord& record, SeparatorCode separatorCode) {
    QStringList fields;
    fields.reserve(static_cast<qsizetype>(exportColumns.size()));
    for (Column column : exportColumns) {
        QString field = ExportField(record, column);
        if (separatorCode == SeparatorCode::comma) {
            // Quotes inside a value are doubled so that CSV readers get the
            // value back whole.
            field.replace(QLatin1Char('"'), QLatin1String("\"\""));
            field = QLatin1Char('"') + field + QLatin1Char('"');
        }
        fields.append(field);
    }
    switch (separatorCode) {
        case SeparatorCode::comma:
            return fields.join(QLatin1Char(','));
        case SeparatorCode::tab:
            return fields.join(QLatin1Char('\t'));
        case SeparatorCode::space:
            return fields.join(QLatin1Char(' '));
    }
    return fields.join(QLatin1Char(' '));
}

}  // namespace

QByteArray ExportLines(const SessionTable& table, SeparatorCode separatorCode) {
    QByteArray bytes;
    for (int i = 0; i < table.rowCount(); ++i) {
        bytes.append(EncodeWindows1252(ExportLine(table.row(i), separatorCode)));
        bytes.append("\r\n");
    }
    return bytes;
}

}  // namespace orvenda
