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

#include "session/session_table.h"

namespace orvenda::test_support {

// Random whole numbers from a seeded generator: the same seed, the same
// sessions.
class RandomPicker {
public:
    explicit RandomPicker(unsigned seed) : random_(seed) {}

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // A coordinate in hundredths of a degree: one of the edges, each with one
    // chance, or anything from -90 to 360 degrees with three chances.
    int hundredths(std::initializer_list<int> edges) {
        const int edgeCount = static_cast<int>(edges.size());
        const int choice = pick(0, edgeCount + 2);
        return choice < edgeCount ? edges.begin()[choice] : pick(-9000, 36000);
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
template <class Whole, class Coordinate, class Text>
std::pair<MeteorRecord, MeteorRecord> RandomRow(Whole whole, Coordinate coordinate, Text text) {
    MeteorRecord typed;
    MeteorRecord stored;
    for (Column c : {Column::x1, Column::y1, Column::x2, Column::y2, Column::number}) {
        std::tie(typed.field(c), stored.field(c)) = whole();
    }
    for (Column c : {Column::rightasc1, Column::decl1, Column::rightasc2, Column::decl2}) {
        std::tie(typed.field(c), stored.field(c)) = coordinate();
    }
    for (Column c : {Column::mag, Column::observ, Column::header, Column::time, Column::date,
                     Column::vel, Column::place}) {
        std::tie(typed.field(c), stored.field(c)) = text();
    }
    return {typed, stored};
}

}  // namespace orvenda::test_support
