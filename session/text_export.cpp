#include "session/text_export.h"

#include <array>

#include "session/number_text.h"
#include "session/session_file.h"

namespace orvenda {

namespace {

// The twelve fields of an export line, in order.
constexpr std::array<Column, 12> exportColumns{
    Column::rightasc1, Column::decl1, Column::rightasc2, Column::decl2,
    Column::mag,       Column::vel,   Column::place,     Column::observ,
    Column::header,    Column::date,  Column::time,      Column::number,
};

char Separator(SeparatorCode separatorCode) {
    switch (separatorCode) {
        case SeparatorCode::comma:
            return ',';
        case SeparatorCode::tab:
            return '\t';
        case SeparatorCode::space:
            break;
    }
    return ' ';
}

bool IsAscii(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

// Appends a text field: the observer ID upper-cased; in the comma layout
// with quotes inside the value doubled, so that CSV readers get the value
// back whole.
void AppendText(QByteArray& out, const QString& text, bool upper, bool quoted) {
    const qsizetype start = out.size();
    if (upper && !IsAscii(text)) {
        AppendWindows1252(out, text.toUpper());
    } else {
        AppendWindows1252(out, text);
        if (upper) {
            for (qsizetype i = start; i < out.size(); ++i) {
                if (out[i] >= 'a' && out[i] <= 'z') {
                    out[i] = static_cast<char>(out[i] - 'a' + 'A');
                }
            }
        }
    }
    if (quoted && out.indexOf('"', start) >= 0) {
        const QByteArray value = out.mid(start);
        out.truncate(start);
        out += QByteArray(value).replace("\"", "\"\"");
    }
}

}  // namespace

QByteArray ExportLines(const SessionTable& table, SeparatorCode separatorCode,
                       const QLocale& locale) {
    const char separator = Separator(separatorCode);
    const bool quoted = separatorCode == SeparatorCode::comma;
    const char decimalSeparator = DecimalSeparator(locale);
    QByteArray bytes;
    bytes.reserve(qsizetype{table.rowCount()} * 128);
    for (int i = 0; i < table.rowCount(); ++i) {
        const MeteorRecord& row = table.row(i);
        for (std::size_t k = 0; k < exportColumns.size(); ++k) {
            if (k > 0) {
                bytes += separator;
            }
            if (quoted) {
                bytes += '"';
            }
            const Column column = exportColumns[k];
            const ColumnMember member = MemberOf(column);
            if (member.whole) {
                AppendIntegerText(bytes, row.*member.whole);
            } else if (member.real) {
                AppendCoordinateText(bytes, row.*member.real, decimalSeparator);
            } else {
                AppendText(bytes, row.*member.text, column == Column::observ, quoted);
            }
            if (quoted) {
                bytes += '"';
            }
        }
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace orvenda
