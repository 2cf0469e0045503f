#include "session/text_export.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// Writes a text field at out and returns its length: the observer ID
// upper-cased; in the comma layout with quotes inside the value doubled, so
// that CSV readers get the value back whole. Takes at most 2 bytes a UTF-16
// unit (3 for 'ß', which becomes "SS").
qsizetype WriteText(char* out, const QString& text, bool upper, bool quoted) {
    qsizetype n = 0;
    if (upper && !IsAscii(text)) {
        const QString upperText = text.toUpper();
        n = EncodeWindows1252Into(out, upperText.size(), upperText);
    } else {
        n = EncodeWindows1252Into(out, text.size(), text);
        if (upper) {
            for (qsizetype i = 0; i < n; ++i) {
                if (out[i] >= 'a' && out[i] <= 'z') {
                    out[i] = static_cast<char>(out[i] - 'a' + 'A');
                }
            }
        }
    }
    if (quoted && std::memchr(out, '"', static_cast<std::size_t>(n)) != nullptr) {
        const QByteArray value(out, n);
        for (const char c : value) {
            *out++ = c;
            if (c == '"') {
                *out++ = '"';
            }
        }
        return value.size() + value.count('"');
    }
    return n;
}

}  // namespace

QByteArray ExportLines(const SessionTable& table, SeparatorCode separatorCode,
                       const QLocale& locale) {
    const char separator = Separator(separatorCode);
    const bool quoted = separatorCode == SeparatorCode::comma;
    const char decimalSeparator = DecimalSeparator(locale);
    std::array<ColumnMember, exportColumns.size()> members;
    for (std::size_t k = 0; k < exportColumns.size(); ++k) {
        members[k] = MemberOf(exportColumns[k]);
    }
    // Lines are about a hundred bytes: most exports fit without growing.
    QByteArray bytes(qsizetype{table.rowCount()} * 128, Qt::Uninitialized);
    qsizetype size = 0;
    for (int i = 0; i < table.rowCount(); ++i) {
        const MeteorRecord& row = table.row(i);
        // The most bytes the line can take: numbers, texts (see WriteText),
        // quotes, separators and the line end.
        qsizetype bound = 4 * numberTextCapacity + 12 + 12 * 3 + 2;
        for (const QString* text :
             {&row.mag, &row.vel, &row.place, &row.observ, &row.header, &row.date, &row.time}) {
            bound += 3 * text->size();
        }
        if (size + bound > bytes.size()) {
            bytes.resize(std::max(2 * bytes.size(), size + bound + (qsizetype{1} << 16)));
        }
        char* const start = bytes.data() + size;
        char* out = start;
        for (std::size_t k = 0; k < exportColumns.size(); ++k) {
            if (k > 0) {
                *out++ = separator;
            }
            if (quoted) {
                *out++ = '"';
            }
            const ColumnMember& member = members[k];
            if (member.whole) {
                out += WriteIntegerText(out, row.*member.whole);
            } else if (member.real) {
                if (const std::optional<double>& value = row.*member.real) {
                    out += WriteCoordinateText(out, *value, decimalSeparator);
                }
            } else {
                out += WriteText(out, row.*member.text, exportColumns[k] == Column::observ, quoted);
            }
            if (quoted) {
                *out++ = '"';
            }
        }
        *out++ = '\r';
        *out++ = '\n';
        size += out - start;
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace orvenda
