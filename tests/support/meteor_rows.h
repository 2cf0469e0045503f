#pragma once

// The rows of the tests: meteors that a session file can hold, each field
// drawn from the meteor's id, and random rows paired with what a save and an
// open give back.

#include <QChar>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "session/session_file.h"
#include "session/session_table.h"

namespace orvenda {

// A row as test failures show it: every field's text in the C locale.
inline void PrintTo(const MeteorRecord& row, std::ostream* out) {
    for (int c = 0; c < columnCount; ++c) {
        *out << (c == 0 ? "{" : ", ") << '"'
             << FieldText(row, static_cast<Column>(c), QLocale::c()).toStdString() << '"';
    }
    *out << '}';
}

}  // namespace orvenda

namespace orvenda::test_support {

// A meteor whose fields differ from each other and from the next meteor's,
// so that a field that moves on its own (or a column shown in the wrong
// place) is visible. Every field saves: positions on the chart picture,
// coordinates in range with two decimals, a 16-bit number, short texts.
inline MeteorRecord MeteorRow(int id) {
    MeteorRecord row;
    row.x1 = static_cast<std::int16_t>(id % 3000);
    row.y1 = static_cast<std::int16_t>(id % 2000);
    row.x2 = static_cast<std::int16_t>(id % 3000 + 40);
    row.y2 = static_cast<std::int16_t>(id % 2000 + 40);
    row.rightasc1 = (id % 9000) / 100.0 + 0.25;  // 0.25 to 90.24
    row.decl1 = -(id % 8000) / 100.0 - 0.5;      // -0.5 to -80.49
    row.rightasc2 = 100.75 + (id % 9000) / 100.0;
    row.decl2 = (id % 8000) / 100.0 + 1.125;
    row.mag = QStringLiteral("m%1").arg(id % 7 - 1);
    row.observ = QStringLiteral("obs%1").arg(id % 5);
    row.header = QStringLiteral("session %1").arg(id);
    row.time = QStringLiteral("23:%1").arg(id % 60, 2, 10, QLatin1Char('0'));
    row.date = QStringLiteral("2024-08-%1").arg(id % 28 + 1, 2, 10, QLatin1Char('0'));
    row.vel = QStringLiteral("v%1").arg(id % 5 + 1);
    row.place = QStringLiteral("P%1").arg(id % 9);
    row.number = static_cast<std::int16_t>(id % 30000);
    return row;
}

inline std::vector<MeteorRecord> MeteorRows(int firstId, int count) {
    std::vector<MeteorRecord> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int id = firstId; id < firstId + count; ++id) {
        rows.push_back(MeteorRow(id));
    }
    return rows;
}

// Meteor `number` with the path from (x1, y1) to (x2, y2), twips.
inline MeteorRecord PathRow(int x1, int y1, int x2, int y2, int number = 1) {
    MeteorRecord row = MeteorRow(number);
    row.x1 = static_cast<std::int16_t>(x1);
    row.y1 = static_cast<std::int16_t>(y1);
    row.x2 = static_cast<std::int16_t>(x2);
    row.y2 = static_cast<std::int16_t>(y2);
    return row;
}

// The bytes of a session file with the rows, every record carrying the chart.
inline QByteArray SessionBytes(const std::vector<MeteorRecord>& rows, std::int16_t chart) {
    SessionTable table;
    table.appendAll(rows);
    return EncodeSession(table, chart).bytes;
}

// Random whole numbers from a seeded generator: the same seed, the same
// sessions.
class RandomPicker {
public:
    explicit RandomPicker(unsigned seed) : random_(seed) {}

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // A coordinate in hundredths of a degree: one of the edges, each with one
    // chance, or anything from low to high with three chances.
    int hundredths(std::initializer_list<int> edges, int low, int high) {
        const int edgeCount = static_cast<int>(edges.size());
        const int choice = pick(0, edgeCount + 2);
        return choice < edgeCount ? edges.begin()[choice] : pick(low, high);
    }

    // A right ascension from 0 to 360 or a declination from -90 to 90
    // degrees with two decimals, the edges more often.
    double rightAscension() { return hundredths({0, 36000}, 0, 36000) / 100.0; }
    double declination() { return hundredths({-9000, 9000}, -9000, 9000) / 100.0; }

    // A position as a session file may hold it: on the chart picture, the
    // edges more often.
    std::int16_t position() {
        return static_cast<std::int16_t>(
            hundredths({lowestPosition, 0, 32767}, lowestPosition, 32767));
    }
    std::int16_t meteorNumber() {
        return static_cast<std::int16_t>(hundredths({-32768, 0, 32767}, -32768, 32767));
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
        stored.truncate(recordTextSize);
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

// A random row as accepted, and the row a save and an open give back: the
// same numbers, the texts from `text` (a maker of (typed, stored) pairs).
template <class Text>
std::pair<MeteorRecord, MeteorRecord> RandomRow(RandomPicker& random, Text text) {
    MeteorRecord typed;
    typed.x1 = random.position();
    typed.y1 = random.position();
    typed.x2 = random.position();
    typed.y2 = random.position();
    typed.rightasc1 = random.rightAscension();
    typed.decl1 = random.declination();
    typed.rightasc2 = random.rightAscension();
    typed.decl2 = random.declination();
    typed.number = random.meteorNumber();
    MeteorRecord stored = typed;
    for (Column c : {Column::mag, Column::observ, Column::header, Column::time, Column::date,
                     Column::vel, Column::place}) {
        const ColumnMember member = MemberOf(c);
        std::tie(typed.*member.text, stored.*member.text) = text();
    }
    return {typed, stored};
}

}  // namespace orvenda::test_support
