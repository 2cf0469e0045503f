#pragma once

// The checks of Accept that keep every accepted meteor savable: the meteor
// number a row gets, and texts a session file can hold.

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

#include "session/session_table.h"

namespace orvenda {

// The meteor number of a new row, or the reason it has none.
struct MeteorNumberChoice {
    std::optional<std::int16_t> number;
    QString problem;  // for the user; set when number is not
};

// Given the typed meteor no. and the session: a whole number from -32768 to
// 32767 (in the locale, or plain) is taken as it is; an empty field gives one
// more than the highest number in the session (1 when none has one).
// Anything else, or a next number past 32767, gives a problem.
MeteorNumberChoice ChooseMeteorNumber(const QString& typed, const SessionTable& table,
                                      const QLocale& locale = QLocale());

// The first character of text that a session file cannot hold (outside
// Windows-1252), or nothing when it holds them all.
std::optional<QString> FirstCharacterOutsideWindows1252(const QString& text);

// A message naming the field (as the form labels it, e.g. "observer ID") and
// the character it cannot take.
QString DescribeUnsavableCharacter(const QString& fieldName, const QString& character);

}  // namespace orvenda
