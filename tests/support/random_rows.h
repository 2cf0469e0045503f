#pragma once

// Pieces for random sessions: texts as a user types them, paired with the
// texts that a save and an open give back.

#include <QChar>
#include <QLocale>
#include <QString>
#include <cmath>
#include <initializer_list>
#include <random>
#include <tuple>
#include <utility>

#include "session/session_file.h"
#include "session/session_table.h"

namespace orvenda::test_support {

// Random whole numbers from a seeded generator: the same seed, the same
// sessions.
class RandomPicker {
public:
    explicit RandomPicker(unsigned seed) : random_(seed) {}

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // A coordinate in hundredths of a degree: one of the edges, each with one
    // chance, or anything from low to high with three chances.
    int hundredths(std::initializer_list<int> edges, int low = -9000, int high = 36000) {
        const int edgeCount = static_cast<int>(edges.size());
        const int choice = pick(0, edgeCount + 2);
        return choice < edgeCount ? edges.begin()[choice] : pick(low, high);
    }

    // A coordinate of the column as a session file may hold it, in
    // hundredths: a right ascension from 0 to 360, a declination from -90 to
    // 90 degrees, the edges more often.
    int hundredthsOf(Column column) {
        return column == Column::rightasc1 || column == Column::rightasc2
                   ? hundredths({0, 36000}, 0, 36000)
                   : hundredths({-9000, 9000}, -9000, 9000);
    }

private:
    std::mt19937 random_;
};

// One character a user may type and how a session file gives it back.
struct TextPiece {
    QString typed;
    QChar stored;
};

// A text built piece by piece, and what reads back: cut to the 40 characters
// of a record, without the blanks at either end.
class TypedText {
public:
    void addBlanks(int count) {
        typed_ += QString(count, u' ');
        stored_ += QString(count, u' ');
    }
    void add(const TextPiece& piece) {
        typed_ += piece.typed;
        stored_ += piece.stored;
    }
    std::pair<QString, QString> finish() const {
        QString stored = stored_;
        stored.truncate(40);
        while (stored.startsWith(u' ')) {
            stored.remove(0, 1);
        }
        while (stored.endsWith(u' ')) {
            stored.chop(1);
        }
        return {typed_, stored};
    }

private:
    QString typed_;
    QString stored_;
};

// The lowest whole number a column may hold in a session file: positions
// stay on the chart picture, meteor numbers take any 16-bit value.
inline int LowestWhole(Column column) {
    return column == Column::number ? -32768 : lowestPosition;
}

// A position or meteor number reads back rounded to a whole number, halves
// to even.
inline QString StoredWhole(const QString& typed, const QLocale& locale) {
    const double read = locale.toDouble(typed.trimmed());
    return QString::number(static_cast<int>(std::nearbyint(read)));
}

// A coordinate typed with two decimals, and what reads back: its shortest
// text with the locale's decimal point.
inline std::pair<QString, QString> CoordinateTexts(double value, const QLocale& locale) {
    QString stored = QString::number(value, 'g', 15);
    stored.replace(u'.', locale.decimalPoint());
    return {locale.toString(value, 'f', 2), stored};
}

// A row as typed and as it reads back, from three makers of (typed, stored)
// text pairs, called column by column in a fixed order.
// The number and coordinate makers are given the column they make a text for.
template <class Whole, class Coordinate, class Text>
std::pair<MeteorRecord, MeteorRecord> RandomRow(Whole whole, Coordinate coordinate, Text text) {
    MeteorRecord typed;
    MeteorRecord stored;
    for (Column c : {Column::x1, Column::y1, Column::x2, Column::y2, Column::number}) {
        std::tie(typed.field(c), stored.field(c)) = whole(c);
    }
    for (Column c : {Column::rightasc1, Column::decl1, Column::rightasc2, Column::decl2}) {
        std::tie(typed.field(c), stored.field(c)) = coordinate(c);
    }
    for (Column c : {Column::mag, Column::observ, Column::header, Column::time, Column::date,
                     Column::vel, Column::place}) {
        std::tie(typed.field(c), stored.field(c)) = text();
    }
    return {typed, stored};
}

}  // namespace orvenda::test_support
