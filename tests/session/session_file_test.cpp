// Saving the table into records and reading records back: conversions,
// failures, bad files and a random round trip.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "session/session_file.h"
#include "session/text_export.h"
#include "tests/support/meteor_rows.h"
#include "tests/support/record_bytes.h"

namespace orvenda {
namespace {

// Meteor `number`, with the coordinates of every file the tests build.
MeteorRecord ValidRow(int number = 1) {
    MeteorRecord row = test_support::PathRow(100, 200, 300, 400, number);
    row.number = static_cast<std::int16_t>(number);
    row.rightasc1 = 97.5;
    row.decl1 = -7.3;
    row.rightasc2 = 101.25;
    row.decl2 = 12.0;
    return row;
}

SessionTable TableOf(const std::vector<MeteorRecord>& rows) {
    SessionTable table;
    EXPECT_TRUE(table.appendAll(rows));
    return table;
}

QByteArray ValidFile(int records, std::int16_t map = 4) {
    std::vector<MeteorRecord> rows;
    for (int i = 0; i < records; ++i) {
        rows.push_back(ValidRow(i + 1));
    }
    const EncodedSession encoded = EncodeSession(TableOf(rows), map);
    EXPECT_FALSE(encoded.failure.has_value());
    return encoded.bytes;
}

// --- saving ---

TEST(EncodeSession, EmptyTableGivesNoBytes) {
    const EncodedSession encoded = EncodeSession(SessionTable(), 3);
    EXPECT_FALSE(encoded.failure.has_value());
    EXPECT_TRUE(encoded.bytes.isEmpty());
}

TEST(EncodeSession, OneRecordPerRowInTableOrder) {
    const QByteArray bytes = ValidFile(3, 7);
    ASSERT_EQ(bytes.size(), 3 * recordSize);
    for (int k = 0; k < 3; ++k) {
        const QByteArrayView record = QByteArrayView(bytes).sliced(k * recordSize, recordSize);
        EXPECT_EQ(test_support::ChartAt(record), 7);
        EXPECT_EQ(test_support::WholeAt(record, Column::number), k + 1);
    }
}

TEST(EncodeSession, WritesTheRowNumbersAndTextsAsTheyAre) {
    MeteorRecord row = ValidRow(-32768);
    row.x1 = -30;
    row.y2 = 32767;
    row.rightasc1 = 0.1 + 0.2;  // not a hundredth: written as held
    row.decl2 = -0.0;
    row.mag = "  2.5  ";
    row.place = QString(45, QLatin1Char('p'));
    const EncodedSession encoded = EncodeSession(TableOf({row}), 6);
    ASSERT_FALSE(encoded.failure.has_value());
    using namespace test_support;
    const QByteArrayView record = encoded.bytes;
    EXPECT_EQ(ChartAt(record), 6);
    EXPECT_EQ(WholeAt(record, Column::x1), -30);
    EXPECT_EQ(WholeAt(record, Column::y2), 32767);
    EXPECT_EQ(WholeAt(record, Column::number), -32768);
    EXPECT_EQ(RealAt(record, Column::rightasc1), 0.1 + 0.2);
    EXPECT_TRUE(std::signbit(RealAt(record, Column::decl2)));
    EXPECT_EQ(TextBytesAt(record, Column::mag), "  2.5" + QByteArray(35, ' '));
    EXPECT_EQ(TextBytesAt(record, Column::place), QByteArray(40, 'p'));
}

// Every row Accept or Open makes saves; only a coordinate never computed
// (no chart shown) has nothing to write.
TEST(EncodeSession, ACoordinateNeverComputedNamesRowAndFieldAndWritesNothing) {
    for (Column column : {Column::rightasc1, Column::decl1, Column::rightasc2, Column::decl2}) {
        SCOPED_TRACE(ColumnDisplayName(column).toStdString());
        std::vector<MeteorRecord> rows{ValidRow(1), ValidRow(2), ValidRow(3), ValidRow(4)};
        (rows[2].*MemberOf(column).real).reset();
        (rows[3].*MemberOf(Column::rightasc1).real).reset();
        const EncodedSession encoded = EncodeSession(TableOf(rows), 1);
        ASSERT_TRUE(encoded.failure.has_value());
        EXPECT_TRUE(encoded.bytes.isEmpty());
        EXPECT_EQ(encoded.failure->row, 2);
        EXPECT_EQ(encoded.failure->column, column);
    }
    EXPECT_EQ(DescribeConversionFailure({2, Column::decl2}),
              "The meteor in row 3 of the data sheet cannot be saved: its end DEC was never "
              "computed.");
}

// --- reading ---

TEST(DecodeSession, WholeRecordsOnly) {
    const struct {
        int size;
        std::size_t rows;
    } cases[] = {{0, 0}, {1, 0}, {323, 0}, {324, 1}, {647, 1}, {700, 2}, {972, 3}};
    const QByteArray file = ValidFile(3) + QByteArray(100, '\x7F');
    for (const auto& c : cases) {
        const DecodedSession decoded = DecodeSession(file.left(c.size), QLocale::c());
        EXPECT_TRUE(decoded.ok()) << c.size;
        EXPECT_EQ(decoded.rows.size(), c.rows) << c.size;
        EXPECT_EQ(decoded.mapNumber.has_value(), c.rows > 0) << c.size;
    }
}

TEST(DecodeSession, MapNumberIsTheChartOfTheRecords) {
    const DecodedSession decoded = DecodeSession(ValidFile(2, 9), QLocale::c());
    ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
    EXPECT_EQ(decoded.mapNumber, std::optional<std::int16_t>(9));
}

TEST(DecodeSession, GivesTheRecordNumbersAndTrimmedTexts) {
    MeteorRecord row = ValidRow(7);
    row.rightasc1 = 97.5;
    row.decl1 = -0.0;
    row.mag = "  2.5  ";
    row.place = QString(45, QLatin1Char('p'));
    const EncodedSession encoded = EncodeSession(TableOf({row}), 4);
    ASSERT_FALSE(encoded.failure.has_value());

    const DecodedSession decoded = DecodeSession(encoded.bytes, QLocale::c());
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded.rows.size(), 1u);
    MeteorRecord expected = row;
    expected.mag = "2.5";
    expected.place = QString(40, QLatin1Char('p'));
    EXPECT_EQ(decoded.rows[0], expected);
    EXPECT_EQ(FieldText(decoded.rows[0], Column::decl1, QLocale::c()), "0");
    EXPECT_EQ(FieldText(decoded.rows[0], Column::rightasc1, QLocale(QLocale::German)), "97,5");
    EXPECT_EQ(decoded.rows[0].mag, "2.5") << "texts are not numbers and stay as stored";
}

TEST(DecodeSession, RowsWithTheSameTextShareIt) {
    const DecodedSession decoded = DecodeSession(ValidFile(3), QLocale::c());
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded.rows.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(decoded.rows[r].header, ValidRow(r + 1).header);
    }
    // A text with the same bytes as the meteor before is one string.
    MeteorRecord row = ValidRow(1);
    const QByteArray twice = EncodeSession(TableOf({row, row}), 4).bytes;
    const DecodedSession same = DecodeSession(twice, QLocale::c());
    ASSERT_EQ(same.rows.size(), 2u);
    EXPECT_EQ(same.rows[0], same.rows[1]);
    EXPECT_EQ(same.rows[0].header.constData(), same.rows[1].header.constData());
}

void PutDouble(QByteArray& file, int offset, double value) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        file[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
}

TEST(DecodeSession, RefusesCoordinatesThatCouldNeverBeSavedAgain) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::max()};  // its text overflows
    const int coordinateOffsets[] = {12, 20, 28, 36};
    for (double value : bad) {
        for (int offset : coordinateOffsets) {
            QByteArray file = ValidFile(3);
            PutDouble(file, recordSize + offset, value);
            const DecodedSession decoded = DecodeSession(file, QLocale::c());
            EXPECT_FALSE(decoded.ok()) << value << " at " << offset;
            EXPECT_TRUE(decoded.error.contains("Meteor 2")) << decoded.error.toStdString();
            EXPECT_TRUE(decoded.rows.empty());
        }
    }
}

void PutInt16(QByteArray& file, int offset, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    file[offset] = static_cast<char>(bits & 0xFF);
    file[offset + 1] = static_cast<char>(bits >> 8);
}

// Every record of the file on the chart.
void PutChart(QByteArray& file, std::int16_t chart) {
    for (qsizetype k = 0; k + recordSize <= file.size(); k += recordSize) {
        PutInt16(file, static_cast<int>(k), chart);
    }
}

// The edges of what a session file may hold all open, and save again.
TEST(DecodeSession, EdgeValuesStillOpen) {
    for (std::int16_t chart : {std::int16_t{1}, std::int16_t{9}}) {
        QByteArray file = ValidFile(2);
        PutChart(file, chart);
        PutDouble(file, 12, 0.0);                // beg RA
        PutDouble(file, 20, -90.0);              // beg DEC
        PutDouble(file, 28, 360.0);              // end RA
        PutDouble(file, 36, 90.0);               // end DEC
        PutDouble(file, recordSize + 12, -0.0);  // beg RA
        PutDouble(file, recordSize + 20, std::numeric_limits<double>::denorm_min());
        PutInt16(file, 2, lowestPosition);  // x1
        PutInt16(file, 4, 32767);           // y1
        PutInt16(file, 10, -32768);         // meteor number
        const DecodedSession decoded = DecodeSession(file, QLocale::c());
        ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.mapNumber, std::optional<std::int16_t>(chart));
        EXPECT_EQ(decoded.rows[0].x1, -30);
        EXPECT_EQ(FieldText(decoded.rows[0], Column::decl1, QLocale::c()), "-90");
        EXPECT_EQ(FieldText(decoded.rows[1], Column::rightasc1, QLocale::c()), "0");
        EXPECT_EQ(decoded.rows[1].decl1, std::numeric_limits<double>::denorm_min());
        const EncodedSession again = EncodeSession(TableOf(decoded.rows), chart);
        ASSERT_FALSE(again.failure.has_value());
        EXPECT_EQ(DecodeSession(again.bytes, QLocale::c()).rows, decoded.rows);
    }
}

QByteArray RandomBytes(int size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(size, '\0');
    for (auto& b : bytes) {
        b = static_cast<char>(byte(random));
    }
    return bytes;
}

// A valid file of three meteors on chart 4 with one field of one record
// changed.
QByteArray ValidWithDouble(int record, int offset, double value) {
    QByteArray file = ValidFile(3);
    PutDouble(file, record * recordSize + offset, value);
    return file;
}

QByteArray ValidWithInt16(int record, int offset, std::int16_t value) {
    QByteArray file = ValidFile(3);
    PutInt16(file, record * recordSize + offset, value);
    return file;
}

QByteArray CommaExport() {
    std::vector<MeteorRecord> rows;
    for (int i = 0; i < 8; ++i) {
        rows.push_back(ValidRow(i + 1));
    }
    return ExportLines(TableOf(rows), SeparatorCode::comma, QLocale::c());
}

QByteArray TextFile() {
    QByteArray text;
    while (text.size() < 3 * recordSize) {
        text += "Orvenda 2\n\nPlot meteor paths on the charts and keep them as a table.\n";
    }
    return text;
}

struct ForeignFile {
    const char* name;
    QByteArray bytes;
    const char* reason;  // expected in the message; empty: any refusal
};

void PrintTo(const ForeignFile& c, std::ostream* out) {
    *out << c.name;
}

class DecodeForeignFile : public testing::TestWithParam<ForeignFile> {};

// Bytes that are no session are refused whole, naming the first record that
// fails and why; nothing of them is read.
TEST_P(DecodeForeignFile, IsRefusedWhole) {
    const ForeignFile& c = GetParam();
    ASSERT_GE(c.bytes.size(), recordSize) << "shorter files hold no record and open as nothing";
    const DecodedSession decoded = DecodeSession(c.bytes, QLocale::c());
    EXPECT_FALSE(decoded.ok());
    EXPECT_TRUE(decoded.rows.empty());
    EXPECT_TRUE(decoded.error.contains(QString::fromUtf8(c.reason))) << decoded.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    NoSessions, DecodeForeignFile,
    testing::Values(
        ForeignFile{"own comma export", CommaExport(), "Meteor 1 in the file is on chart 14626"},
        ForeignFile{"text file", TextFile(), "Meteor 1 in the file is on chart"},
        ForeignFile{"3240 zero bytes", QByteArray(3240, '\0'),
                    "Meteor 1 in the file is on chart 0;"},
        ForeignFile{"random bytes", RandomBytes(5 * recordSize + 11, 1311), ""},
        ForeignFile{"chart 10",
                    [] {
                        QByteArray file = ValidFile(2);
                        PutChart(file, 10);
                        return file;
                    }(),
                    "Meteor 1 in the file is on chart 10; the charts are numbered 1 to 9"},
        ForeignFile{"chart -5",
                    [] {
                        QByteArray file = ValidFile(2);
                        PutChart(file, -5);
                        return file;
                    }(),
                    "chart -5"},
        ForeignFile{"mixed charts", ValidFile(2, 4) + ValidFile(1, 5),
                    "Meteor 3 in the file is on chart 5, meteor 1 on chart 4"},
        ForeignFile{"beg RA below 0", ValidWithDouble(1, 12, -0.01),
                    "Meteor 2 in the file has the beg RA -0.01, not from 0 to 360"},
        ForeignFile{"end RA above 360", ValidWithDouble(2, 28, 360.01),
                    "Meteor 3 in the file has the end RA 360.01"},
        ForeignFile{"beg DEC above 90", ValidWithDouble(1, 20, 90.01),
                    "has the beg DEC 90.01, not from -90 to 90"},
        ForeignFile{"end DEC below -90", ValidWithDouble(0, 36, -1e300), "Meteor 1"},
        ForeignFile{"declination NaN", ValidWithDouble(1, 36, std::nan("")),
                    "Meteor 2 in the file has no number as its end DEC"},
        ForeignFile{"negative beginning x", ValidWithInt16(2, 2, -31),
                    "Meteor 3 in the file has the beginning x -31, outside the chart picture"},
        ForeignFile{"negative end y", ValidWithInt16(1, 8, -32768), "end y -32768"}));

TEST(DecodeSession, TheRefusalMessageNamesTheFileAndTheMeteor) {
    const DecodedSession decoded = DecodeSession(QByteArray(3240, '\0'), QLocale::c());
    ASSERT_FALSE(decoded.ok());
    const QString path = QDir::temp().filePath("zeros.orv");
    EXPECT_EQ(RefusedSessionFile(path, decoded.error),
              "The file \"" + QDir::toNativeSeparators(path) +
                  "\" cannot be opened. Meteor 1 in the file is on chart 0; the charts are "
                  "numbered 1 to 9; the file is damaged or is not a session file.");
}

TEST(DecodeSession, ControlCharactersAndHighBytesInTextsAreFine) {
    QByteArray file = ValidFile(1);
    const char mag[] = "\x01\x09\x0A\x0D\x7F\x80\x81\x9F\xA0\xE9\xFF";
    std::memcpy(file.data() + 44, mag, sizeof mag - 1);
    file[84] = '\0';  // a NUL in the observer ID
    const DecodedSession decoded = DecodeSession(file, QLocale::c());
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded.rows.size(), 1u);
    EXPECT_EQ(decoded.rows[0].mag.size(), 11);
    EXPECT_EQ(decoded.rows[0].mag.at(5), QChar(0x20AC));
    EXPECT_EQ(decoded.rows[0].mag.at(9), QChar(0xE9));

    // Saved again, the record is the same bytes.
    const EncodedSession again = EncodeSession(TableOf(decoded.rows), 4);
    ASSERT_FALSE(again.failure.has_value());
    EXPECT_EQ(again.bytes, file);
}

TEST(DecodeSession, RefusesMoreRecordsThanATableHolds) {
    const QByteArray record = ValidFile(1);
    QByteArray full;
    full.reserve(qsizetype{40000} * recordSize);
    for (int i = 0; i < SessionTable::maxRows; ++i) {
        full.append(record);
    }
    const DecodedSession atLimit = DecodeSession(full, QLocale::c());
    ASSERT_TRUE(atLimit.ok());
    EXPECT_EQ(atLimit.rows.size(), std::size_t{SessionTable::maxRows});

    for (int count : {SessionTable::maxRows + 1, 40000}) {
        while (full.size() < qsizetype{count} * recordSize) {
            full.append(record);
        }
        const DecodedSession decoded = DecodeSession(full, QLocale::c());
        EXPECT_FALSE(decoded.ok()) << count;
        EXPECT_TRUE(decoded.rows.empty());
        EXPECT_TRUE(decoded.error.contains(QString::number(count))) << decoded.error.toStdString();
    }
}

TEST(DecodeSession, RandomBytesOpenSafelyOrAreRefused) {
    std::mt19937 random(20240812);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> size(0, 5 * recordSize + 7);
    for (int round = 0; round < 300; ++round) {
        QByteArray file(size(random), '\0');
        for (auto& b : file) {
            b = static_cast<char>(byte(random));
        }
        // Sometimes plant non-finite coordinates.
        if (round % 10 == 0 && file.size() >= recordSize) {
            PutDouble(file, 20, std::numeric_limits<double>::quiet_NaN());
        }
        const DecodedSession decoded = DecodeSession(file, QLocale::c());
        if (!decoded.ok()) {
            EXPECT_TRUE(decoded.rows.empty());
            continue;
        }
        ASSERT_EQ(decoded.rows.size(), static_cast<std::size_t>(file.size() / recordSize));
        // What opens can be saved, and saves as the same records.
        const EncodedSession again =
            EncodeSession(TableOf(decoded.rows), decoded.mapNumber.value_or(0));
        ASSERT_FALSE(again.failure.has_value())
            << DescribeConversionFailure(*again.failure).toStdString();
        const DecodedSession reread = DecodeSession(again.bytes, QLocale::c());
        EXPECT_EQ(reread.rows, decoded.rows);
    }
}

// A file read in pieces decodes as the whole file does: the same rows, the
// same refusal naming the same record, whatever the pieces' size. Each piece
// comes in a buffer that is overwritten after it was taken, as the reader's
// one buffer is.
TEST(SessionDecoder, PiecesGiveWhatTheWholeFileGives) {
    std::mt19937 random(1324);
    const char* const dates[] = {"2026-08-12", "2026-08-13", "12.08.2026"};
    const char* const observers[] = {"SMIJO", "MUSMA", "\u00C5KE"};
    std::vector<MeteorRecord> rows;
    for (int i = 0; i < 40; ++i) {
        MeteorRecord row = ValidRow(i + 1);
        row.date = QString::fromUtf8(dates[(i / 7) % 3]);
        row.observ = QString::fromUtf8(observers[(i / 3) % 3]);
        row.mag = QString::number(i % 5);
        rows.push_back(row);
    }
    const QByteArray valid = EncodeSession(TableOf(rows), 4).bytes;
    for (int round = 0; round < 12; ++round) {
        QByteArray file = valid;
        const int broken = std::uniform_int_distribution<int>(0, 39)(random);
        if (round % 3 == 1) {
            PutDouble(file, broken * recordSize + 20, 91.0);  // beg DEC out of range
        } else if (round % 3 == 2) {
            PutInt16(file, broken * recordSize, 5);  // another chart
        }
        file.append("tail", 4);  // an incomplete record at the end
        const DecodedSession whole = DecodeSession(file, QLocale::c());
        for (const int recordsPerPiece : {1, 2, 3, 7, 64}) {
            SessionDecoder decoder(file.size() / recordSize, QLocale::c());
            const qsizetype pieceBytes = qsizetype{recordsPerPiece} * recordSize;
            QByteArray buffer;
            for (qsizetype at = 0; at < file.size(); at += pieceBytes) {
                buffer = file.mid(at, pieceBytes);
                const bool taken = decoder.add(buffer);
                buffer.fill('\x55');
                if (!taken) {
                    break;
                }
            }
            const DecodedSession pieces = decoder.finish();
            EXPECT_EQ(pieces.rows, whole.rows) << round << " " << recordsPerPiece;
            EXPECT_EQ(pieces.mapNumber, whole.mapNumber) << round << " " << recordsPerPiece;
            EXPECT_EQ(pieces.error, whole.error) << round << " " << recordsPerPiece;
        }
        EXPECT_EQ(whole.ok(), round % 3 == 0) << whole.error.toStdString();
    }
}

// --- random round trip ---

using test_support::TextPiece;
using test_support::TypedText;

class RandomSession : public test_support::RandomPicker {
public:
    explicit RandomSession(unsigned seed) : RandomPicker(seed) {}

    // A random text and the text that a save and an open give back.
    std::pair<QString, QString> text() {
        static const TextPiece pieces[] = {
            {"a", 'a'},
            {"Z", 'Z'},
            {"7", '7'},
            {" ", ' '},
            {",", ','},
            {"\"", '"'},
            {"\t", '\t'},
            {QString::fromUtf8("é"), QChar(0xE9)},
            {QString::fromUtf8("€"), QChar(0x20AC)},
            {QString::fromUtf8("Ÿ"), QChar(0x178)},
            {QString::fromUtf8("Ω"), '?'},
            {QString::fromUtf8("\U0001F600"), '?'},
        };
        const int length = pick(0, 50);
        TypedText result;
        result.addBlanks(pick(0, 1) ? pick(1, 3) : 0);
        for (int i = 0; i < length; ++i) {
            result.add(pieces[pick(0, static_cast<int>(std::size(pieces)) - 1)]);
        }
        result.addBlanks(pick(0, 1) ? pick(1, 3) : 0);
        return result.finish();
    }

    // A row as accepted, and the row that reads back.
    std::pair<MeteorRecord, MeteorRecord> row() {
        return test_support::RandomRow(*this, [this] { return text(); });
    }
};

TEST(SessionRoundTrip, RandomSessionsComeBackAsTheRowsWithStoredTexts) {
    RandomSession random(4711);
    for (int round = 0; round < 300; ++round) {
        SessionTable table;
        std::vector<MeteorRecord> expected;
        const int rowCount = random.pick(0, 6);
        for (int r = 0; r < rowCount; ++r) {
            const auto [row, stored] = random.row();
            ASSERT_TRUE(table.append(row));
            expected.push_back(stored);
        }
        const auto map = static_cast<std::int16_t>(random.pick(1, 9));

        const EncodedSession encoded = EncodeSession(table, map);
        ASSERT_FALSE(encoded.failure.has_value());
        ASSERT_EQ(encoded.bytes.size(), rowCount * recordSize);

        const DecodedSession decoded = DecodeSession(encoded.bytes, QLocale::c());
        ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.rows, expected) << "round " << round;
        EXPECT_EQ(decoded.mapNumber,
                  rowCount > 0 ? std::optional<std::int16_t>(map) : std::nullopt);

        // The opened rows are a fixed point: saved and opened again, they
        // stay as they are.
        const EncodedSession again = EncodeSession(TableOf(decoded.rows), map);
        ASSERT_FALSE(again.failure.has_value());
        EXPECT_EQ(DecodeSession(again.bytes, QLocale::c()).rows, decoded.rows);
    }
}

}  // namespace
}  // namespace orvenda
