#pragma once

// Text export of the session table: one line per meteor, twelve fields.

#include <QByteArray>
#include <QLocale>

#include "session_table.h"

namespace orvenda {

enum class SeparatorCode : int { comma = 1, tab = 2, space = 3 };

// The whole export file for the table in the given layout: CRLF line ends,
// Windows-1252 bytes, numbers written for locale as the data sheet shows
// them, observer ID upper-cased, no title line.
QByteArray ExportLines(const SessionTable& table, SeparatorCode separatorCode,
                       const QLocale& locale = QLocale());

}  // namespace orvenda
