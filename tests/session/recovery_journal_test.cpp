// The recovery journal and recovery at start: what the journal writes after
// each change, what a later start offers, damaged files, putting files aside,
// two programs at once, and a disk that fails.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>

#include "session/recovery_journal.h"
#include "session/recovery_offer.h"
#include "session/session_file.h"
#include "tests/support/files.h"
#include "tests/support/meteor_rows.h"
#include "tests/support/problem_of.h"
#include "tests/support/record_bytes.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace orvenda {
namespace {

using test_support::ProblemOf;

using test_support::ReadFile;
using test_support::WriteFile;

MeteorRecord Row(int number) {
    return test_support::MeteorRow(number);
}

// The records of the rows numbered as given, carrying map.
QByteArray Records(std::initializer_list<int> numbers, std::int16_t map) {
    SessionTable table;
    for (int number : numbers) {
        table.append(Row(number));
    }
    const EncodedSession encoded = EncodeSession(table, map);
    EXPECT_FALSE(encoded.failure.has_value());
    return encoded.bytes;
}

SessionTable TableOf(const std::vector<MeteorRecord>& rows) {
    SessionTable table;
    EXPECT_TRUE(table.appendAll(rows));
    return table;
}

// A recovery file's state of the records, chart and flag, nothing counted.
JournalState State(QByteArray records, std::int16_t map, bool unsaved) {
    JournalState state;
    state.records = std::move(records);
    state.mapNumber = map;
    state.unsaved = unsaved;
    return state;
}

// The rows as a session file gives them back.
std::vector<MeteorRecord> Rows(std::initializer_list<int> numbers) {
    return DecodeSession(Records(numbers, 1)).rows;
}

class Recovery : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString folder() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QStringList entries() const {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // What the journal's file holds now; fails the test when it is unsound.
    JournalState onDisk(const RecoveryJournal& journal) const {
        const RecoveryFileContent content = ReadRecoveryFileBytes(ReadFile(journal.path()));
        EXPECT_TRUE(content.ok()) << content.problem.toStdString();
        return content.state;
    }

    // A recovery file left in slot by a program that is gone.
    void leave(int slot, std::initializer_list<int> numbers, std::int16_t map) const {
        ASSERT_TRUE(WriteFile(RecoveryFilePath(folder(), slot),
                              RecoveryFileBytes(State(Records(numbers, map), map, true))));
    }

    QTemporaryDir dir_;
};

TEST_F(Recovery, WhatTheJournalWroteIsOfferedAtTheNextStart) {
    {
        RecoveryJournal journal(folder());
        ASSERT_EQ(ProblemOf(journal.open()), "");
        journal.setChart(3);
        journal.append(Records({1, 2}, 1));
        journal.setUnsaved(true);
        journal.append(EncodeJournalRow(Row(3), 3));
        ASSERT_EQ(ProblemOf(journal.flush()), "");
        EXPECT_EQ(journal.path(), path("recovery-1.orv"));
        // The program is killed here: its file stays, its lock goes with it.
    }
    std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    ASSERT_EQ(offers.size(), 1u);
    const RecoveryOffer& offer = offers[0];
    ASSERT_TRUE(offer.ok()) << offer.problem().toStdString();
    EXPECT_EQ(offer.session().rows, Rows({1, 2, 3}));
    EXPECT_EQ(offer.mapNumber(), 3);
    EXPECT_EQ(offer.meteorCount(), 3);
    EXPECT_TRUE(offer.unsaved());
    EXPECT_EQ(offer.question(),
              "Orvenda 2 ended before these meteors were saved: 3 meteors on Map 3. Restore them?");

    // The recovery file is also a session file: the trailer is ignored.
    const DecodedSession asSession = DecodeSession(ReadFile(offer.path()));
    ASSERT_TRUE(asSession.ok());
    EXPECT_EQ(asSession.rows, Rows({1, 2, 3}));
    EXPECT_EQ(asSession.mapNumber, 3);
}

// Each step is one change; after it the file holds exactly the rows named
// (every record carrying the chart) and counts the rows no file holds and the
// saved rows deleted, or there is no file: nothing is unsaved, or no rows.
TEST_F(Recovery, EveryChangeLeavesTheSessionAsItStands) {
    struct Step {
        const char* what;
        std::function<void(RecoveryJournal&)> change;
        std::vector<int> rows;  // empty: no file
        std::int16_t map = 0;
        int newRows = 0;
        int deletedRows = 0;
    };
    const std::vector<Step> steps = {
        {"chart chosen, no rows", [](RecoveryJournal& j) { j.setChart(5); }, {}},
        {"accept",
         [](RecoveryJournal& j) {
             j.append(EncodeJournalRow(Row(1), 5));
             j.setUnsaved(true);
         },
         {1},
         5,
         1},
        {"open appends to the unsaved session",
         [](RecoveryJournal& j) {
             j.append(Records({2, 3, 4}, 9));
             j.setUnsaved(true);
         },
         {1, 2, 3, 4},
         5,
         4},
        {"delete", [](RecoveryJournal& j) { j.removeRow(1); }, {1, 3, 4}, 5, 3},
        {"delete out of range changes nothing",
         [](RecoveryJournal& j) { j.removeRow(3); },
         {1, 3, 4},
         5,
         3},
        {"chart of the file", [](RecoveryJournal& j) { j.setChart(7); }, {1, 3, 4}, 7, 3},
        {"clean save", [](RecoveryJournal& j) { j.saved(); }, {}},
        {"a change of the form alone, nothing unsaved",
         [](RecoveryJournal& j) {
             j.setForm({"22:10", "", "", "", ""});
         },
         {}},
        {"delete after the save",
         [](RecoveryJournal& j) {
             j.removeRow(0);
             j.setUnsaved(true);
         },
         {3, 4},
         7,
         0,
         1},
        {"accept after the delete",
         [](RecoveryJournal& j) {
             j.append(EncodeJournalRow(Row(5), 7));
             j.setUnsaved(true);
         },
         {3, 4, 5},
         7,
         1,
         1},
        {"the new row deleted again", [](RecoveryJournal& j) { j.removeRow(2); }, {3, 4}, 7, 0, 1},
        {"whole session, unsaved",
         [](RecoveryJournal& j) {
             j.reset(Records({8, 9}, 1), 2, true);
         },
         {8, 9},
         2,
         2},
        {"last rows deleted",
         [](RecoveryJournal& j) {
             j.removeRow(0);
             j.removeRow(0);
         },
         {}},
        {"open into a session with nothing unsaved",
         [](RecoveryJournal& j) {
             j.saved();
             j.append(Records({10, 11, 12}, 1));
             j.setUnsaved(false);
         },
         {}},
        {"accept after that open",
         [](RecoveryJournal& j) {
             j.append(EncodeJournalRow(Row(13), 2));
             j.setUnsaved(true);
         },
         {10, 11, 12, 13},
         2,
         1},
        {"a saved row deleted", [](RecoveryJournal& j) { j.removeRow(0); }, {11, 12, 13}, 2, 1, 1},
    };
    RecoveryJournal journal(folder());
    ASSERT_EQ(ProblemOf(journal.open()), "");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(journal);
        ASSERT_EQ(ProblemOf(journal.flush()), "");
        if (step.rows.empty()) {
            EXPECT_FALSE(QFile::exists(journal.path()));
            continue;
        }
        const JournalState state = onDisk(journal);
        QByteArray expected;
        for (int number : step.rows) {
            expected += Records({number}, step.map);
        }
        EXPECT_EQ(state.records, expected);
        EXPECT_EQ(state.mapNumber, step.map);
        EXPECT_TRUE(state.unsaved);
        EXPECT_EQ(state.newRows, step.newRows);
        EXPECT_EQ(state.deletedRows, step.deletedRows);
    }
    // No temporary file after all those writes.
    EXPECT_EQ(entries(), (QStringList{"recovery-1.lock", "recovery-1.orv"}));
}

TEST_F(Recovery, ManyChangesAtOnceEndInTheLastState) {
    RecoveryJournal journal(folder());
    ASSERT_EQ(ProblemOf(journal.open()), "");
    journal.setChart(1);
    for (int i = 1; i <= 300; ++i) {
        journal.append(EncodeJournalRow(Row(i), 1));
        journal.setUnsaved(true);
    }
    for (int i = 0; i < 100; ++i) {
        journal.removeRow(0);
    }
    ASSERT_EQ(ProblemOf(journal.flush()), "");
    const JournalState state = onDisk(journal);
    ASSERT_EQ(state.rowCount(), 200);
    const DecodedSession decoded = DecodeSession(state.records);
    EXPECT_EQ(decoded.rows.front(), Rows({101})[0]);
    EXPECT_EQ(decoded.rows.back(), Rows({300})[0]);
}

// A coordinate never computed never becomes a number: the recovery file keeps
// it as NaN, recovery gives it back as never computed, and read as a session
// file the row is refused rather than put at 0.
TEST_F(Recovery, ACoordinateNeverComputedStaysUncomputed) {
    EXPECT_EQ(EncodeJournalRow(Row(4), 2), EncodeSession(TableOf({Row(4)}), 2).bytes);
    MeteorRecord row = Row(4);
    row.decl1.reset();
    row.rightasc2.reset();
    const QByteArray record = EncodeJournalRow(row, 2);
    ASSERT_EQ(record.size(), recordSize);
    const QByteArray others = EncodeSession(TableOf({Row(4)}), 2).bytes;
    // Everything else as a save writes it.
    QByteArray expected = others;
    for (Column column : {Column::decl1, Column::rightasc2}) {
        EXPECT_TRUE(std::isnan(test_support::RealAt(record, column)));
        const int at = RecordFieldOf(column).offset;
        expected.replace(at, 8, record.sliced(at, 8));
    }
    EXPECT_EQ(record, expected);
    EXPECT_FALSE(DecodeSession(record).ok());

    // Journalled with a savable row, through the table, and offered back.
    const SessionTable table = TableOf({Row(1), row});
    {
        RecoveryJournal journal(folder());
        ASSERT_EQ(ProblemOf(journal.open()), "");
        journal.setChart(2);
        journal.append(EncodeJournalRows(table, 0, 1, 2));
        journal.setUnsaved(true);
        ASSERT_EQ(ProblemOf(journal.flush()), "");
    }
    const std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    ASSERT_EQ(offers.size(), 1u);
    ASSERT_TRUE(offers[0].ok()) << offers[0].problem().toStdString();
    ASSERT_EQ(offers[0].meteorCount(), 2);
    EXPECT_EQ(offers[0].session().rows[0], Rows({1})[0]);
    const MeteorRecord& back = offers[0].session().rows[1];
    EXPECT_FALSE(back.decl1.has_value());
    EXPECT_FALSE(back.rightasc2.has_value());
    EXPECT_EQ(back.rightasc1, DecodeSession(others).rows[0].rightasc1);
    EXPECT_EQ(back.decl2, DecodeSession(others).rows[0].decl2);
    EXPECT_EQ(back.header, DecodeSession(others).rows[0].header);
}

// Rows are journalled as a save would write them, a part of the table as well
// as all of it.
TEST_F(Recovery, RowsOfATableAreJournalledInPlace) {
    const SessionTable savable = TableOf({Row(1), Row(2), Row(3)});
    EXPECT_EQ(EncodeJournalRows(savable, 0, 2, 6), Records({1, 2, 3}, 6));
    EXPECT_EQ(EncodeJournalRows(savable, 1, 2, 6), Records({2, 3}, 6));
    EXPECT_EQ(EncodeJournalRows(savable, 1, 1, 6), Records({2}, 6));
    const QByteArray all = EncodeJournalRows(savable, 0, 2, 6);
    ASSERT_EQ(all.size(), 3 * recordSize);
    EXPECT_EQ(all.sliced(recordSize, recordSize), EncodeJournalRow(Row(2), 6));
}

// A damaged recovery file is refused with a message and kept, renamed, with
// every byte it had.
TEST_F(Recovery, ADamagedFileIsRefusedAndKeptAside) {
    const QByteArray good = RecoveryFileBytes(State(Records({1, 2}, 4), 4, true));
    const auto flipped = [&good](qsizetype at) {
        QByteArray bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        return bytes;
    };
    const auto withCount = [&good](std::uint32_t count) {
        QByteArray bytes = good;
        qToLittleEndian<std::uint32_t>(count, bytes.data() + 2 * recordSize + 20);
        return bytes;
    };
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", QByteArray(), "too short"},
        {"cut by one byte", good.chopped(1), "does not end like a recovery file"},
        {"cut by a record", good.sliced(recordSize), "length does not match its 2 meteors"},
        {"a session file without trailer", Records({1, 2}, 4), "does not end like"},
        {"a byte of a record flipped", flipped(100), "checksum"},
        {"a byte of the chart number flipped", flipped(2 * recordSize + 24), "checksum"},
        {"a byte of the checksum flipped", flipped(good.size() - 1), "checksum"},
        {"the meteor count wrong", withCount(3), "length does not match its 3 meteors"},
        {"the trailer's magic wrong", flipped(2 * recordSize + 3), "does not end like"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString original = RecoveryFilePath(folder(), 1);
        ASSERT_TRUE(WriteFile(original, c.bytes));
        std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
        ASSERT_EQ(offers.size(), 1u);
        const RecoveryOffer& offer = offers[0];
        EXPECT_FALSE(offer.ok());
        EXPECT_FALSE(QFile::exists(original));
        EXPECT_TRUE(offer.path().contains(
            QRegularExpression(R"(/damaged-\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.orv$)")))
            << offer.path().toStdString();
        EXPECT_EQ(ReadFile(offer.path()), c.bytes);
        EXPECT_TRUE(offer.problem().contains(QDir::toNativeSeparators(original)));
        EXPECT_TRUE(offer.problem().contains(QDir::toNativeSeparators(offer.path())));
        EXPECT_TRUE(offer.problem().contains(c.reason)) << offer.problem().toStdString();
    }
    // Every damaged file is still there, under its own name.
    EXPECT_EQ(QDir(folder()).entryList({"damaged-*.orv"}, QDir::Files).size(), std::size(cases));
}

TEST_F(Recovery, NoPutsTheFileAsideUnderADatedNameAndNeverOverAnother) {
    leave(1, {1, 2}, 6);
    leave(2, {3}, 6);
    std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    ASSERT_EQ(offers.size(), 2u);
    QStringList kept;
    for (RecoveryOffer& offer : offers) {
        const QByteArray bytes = ReadFile(offer.path());
        const QString before = offer.path();
        const SetAsideResult result = offer.setAside();
        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        EXPECT_FALSE(QFile::exists(before));
        EXPECT_EQ(ReadFile(result.path), bytes);
        EXPECT_EQ(QFileInfo(result.path).absolutePath(), QFileInfo(before).absolutePath());
        EXPECT_TRUE(
            QFileInfo(result.path)
                .fileName()
                .contains(QRegularExpression(R"(^unsaved-\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.orv$)")))
            << result.path.toStdString();
        EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(result.path)));
        kept << result.path;
    }
    EXPECT_NE(kept[0], kept[1]);
    // Put aside, the files are not offered again.
    EXPECT_TRUE(RecoveryOffer::Find(folder()).empty());
}

// Several files left: the one written last comes first, whatever its slot.
TEST_F(Recovery, TheLastWrittenFileIsOfferedFirst) {
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        int slot;
        qint64 ageSeconds;
    } left[] = {{1, 7200}, {2, 60}, {3, 3600}};
    for (const auto& l : left) {
        leave(l.slot, {l.slot}, 2);
        QFile file(RecoveryFilePath(folder(), l.slot));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(now.addSecs(-l.ageSeconds), QFileDevice::FileModificationTime));
    }
    const std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[0].path(), RecoveryFilePath(folder(), 2));
    EXPECT_EQ(offers[1].path(), RecoveryFilePath(folder(), 3));
    EXPECT_EQ(offers[2].path(), RecoveryFilePath(folder(), 1));
}

TEST_F(Recovery, YesRemovesTheFileOnceTheJournalHoldsTheRows) {
    leave(1, {1, 2}, 6);
    RecoveryJournal journal(folder());
    ASSERT_EQ(ProblemOf(journal.open()), "");
    EXPECT_EQ(journal.slot(), 2);  // slot 1 holds a file left behind
    std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    ASSERT_EQ(offers.size(), 1u);
    ASSERT_TRUE(offers[0].ok());
    journal.reset(EncodeSession(TableOf(offers[0].session().rows), offers[0].mapNumber()).bytes,
                  offers[0].mapNumber(), true);
    ASSERT_EQ(ProblemOf(journal.flush()), "");
    EXPECT_EQ(offers[0].restored(), "");
    EXPECT_FALSE(QFile::exists(RecoveryFilePath(folder(), 1)));
    EXPECT_EQ(onDisk(journal).records, Records({1, 2}, 6));
}

TEST_F(Recovery, TwoProgramsUseTwoFilesAndOnlyFilesOfEndedProgramsAreOffered) {
    RecoveryJournal first(folder());
    ASSERT_EQ(ProblemOf(first.open()), "");
    first.setChart(1);
    first.append(Records({1}, 1));
    first.setUnsaved(true);
    auto second = std::make_unique<RecoveryJournal>(folder());
    ASSERT_EQ(ProblemOf(second->open()), "");
    second->setChart(1);
    EXPECT_EQ(first.slot(), 1);
    EXPECT_EQ(second->slot(), 2);
    second->append(Records({2}, 1));
    second->setUnsaved(true);
    ASSERT_EQ(ProblemOf(first.flush()), "");
    ASSERT_EQ(ProblemOf(second->flush()), "");
    EXPECT_EQ(onDisk(first).records, Records({1}, 1));
    EXPECT_EQ(onDisk(*second).records, Records({2}, 1));

    // Both are running: nothing to offer.
    EXPECT_TRUE(RecoveryOffer::Find(folder()).empty());

    second.reset();  // the second program ends without saving
    {
        std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0].path(), RecoveryFilePath(folder(), 2));
        // While one start offers it, another start does not.
        EXPECT_TRUE(RecoveryOffer::Find(folder()).empty());
    }
    // A third program neither takes the running one's slot nor the left file's.
    RecoveryJournal third(folder());
    ASSERT_EQ(ProblemOf(third.open()), "");
    EXPECT_EQ(third.slot(), 3);
}

TEST_F(Recovery, TemporaryFilesOfKilledWritesAreRemoved) {
    ASSERT_TRUE(WriteFile(RecoveryTempPath(folder(), 1), "half a write"));
    ASSERT_TRUE(WriteFile(RecoveryTempPath(folder(), 4), "half a write"));
    leave(4, {1}, 2);
    {
        RecoveryJournal journal(folder());
        ASSERT_EQ(ProblemOf(journal.open()), "");
        EXPECT_EQ(journal.slot(), 1);
        EXPECT_FALSE(QFile::exists(RecoveryTempPath(folder(), 1)));
        EXPECT_TRUE(QFile::exists(RecoveryTempPath(folder(), 4)));  // slot 4 is not ours
        const std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_TRUE(offers[0].ok());
    }
    EXPECT_FALSE(QFile::exists(RecoveryTempPath(folder(), 4)));
}

TEST_F(Recovery, AFolderThatCannotBeMadeIsReported) {
    ASSERT_TRUE(WriteFile(path("file"), "x"));
    RecoveryJournal journal(path("file/recovery"));
    const QString message = ProblemOf(journal.open());
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path("file/recovery"))))
        << message.toStdString();
    EXPECT_FALSE(journal.isOpen());
}

#ifdef Q_OS_UNIX
// A full disk: the failure is reported once, the last complete file stays, and
// no temporary file is left; when the disk has room again the journal catches up.
TEST_F(Recovery, AWriteThatFailsKeepsTheLastCompleteFile) {
    RecoveryJournal journal(folder());
    ASSERT_EQ(ProblemOf(journal.open()), "");
    std::atomic<int> reported = 0;
    QObject::connect(
        &journal, &RecoveryJournal::writeFailed, &journal, [&reported] { ++reported; },
        Qt::DirectConnection);
    journal.setChart(3);
    journal.append(Records({1}, 3));
    journal.setUnsaved(true);
    ASSERT_EQ(ProblemOf(journal.flush()), "");
    QString message;
    {
        test_support::FileSizeLimit limit(2 * recordSize);
        ASSERT_TRUE(limit.ok());
        journal.append(Records({2, 3}, 3));
        message = ProblemOf(journal.flush());
        journal.append(Records({4}, 3));
        static_cast<void>(journal.flush());
    }
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(journal.path())))
        << message.toStdString();
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(onDisk(journal).records, Records({1}, 3));
    EXPECT_EQ(entries(), (QStringList{"recovery-1.lock", "recovery-1.orv"}));

    journal.removeRow(3);
    EXPECT_EQ(ProblemOf(journal.flush()), "");
    EXPECT_EQ(onDisk(journal).records, Records({1, 2, 3}, 3));
}
#endif

// Rows handed over before their chart (an Open, whose chart follows its rows)
// cannot be restored: the journal writes no file with chart 0, and keeps the
// last restorable one until the chart comes; then trailer and records agree.
TEST_F(Recovery, NoFileIsWrittenForRowsWithoutAChart) {
    RecoveryJournal journal(folder());
    ASSERT_EQ(ProblemOf(journal.open()), "");
    journal.append(Records({1, 2}, 1));
    journal.setUnsaved(true);
    ASSERT_EQ(ProblemOf(journal.flush()), "");
    EXPECT_FALSE(QFile::exists(journal.path()));
    journal.setChart(3);
    ASSERT_EQ(ProblemOf(journal.flush()), "");
    EXPECT_EQ(onDisk(journal).records, Records({1, 2}, 3));
    EXPECT_EQ(onDisk(journal).mapNumber, 3);

    journal.reset(Records({4}, 1), 0, true);  // no chart
    ASSERT_EQ(ProblemOf(journal.flush()), "");
    EXPECT_EQ(onDisk(journal).records, Records({1, 2}, 3)) << "the last restorable state stays";
    journal.setChart(6);
    ASSERT_EQ(ProblemOf(journal.flush()), "");
    EXPECT_EQ(onDisk(journal).records, Records({4}, 6));
    EXPECT_EQ(onDisk(journal).mapNumber, 6);
}

// A file whose state says nothing is unsaved holds only meteors that are in a
// saved file (an Open, then the program killed): it is removed, not offered,
// and so never put aside as a copy of the saved file.
TEST_F(Recovery, AFileWithNothingUnsavedIsRemovedNotOffered) {
    ASSERT_TRUE(WriteFile(RecoveryFilePath(folder(), 1),
                          RecoveryFileBytes(State(Records({1, 2}, 6), 6, false))));
    leave(2, {3}, 6);
    const std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].path(), RecoveryFilePath(folder(), 2));
    EXPECT_FALSE(QFile::exists(RecoveryFilePath(folder(), 1)));
    EXPECT_TRUE(QDir(folder()).entryList({"unsaved-*", "damaged-*"}, QDir::Files).isEmpty());
}

// The question counts what no file holds, in the singular for one.
TEST_F(Recovery, TheQuestionCountsWhatWasNotSaved) {
    const auto state = [](std::initializer_list<int> numbers, int newRows, int deletedRows) {
        JournalState s = State(Records(numbers, 3), 3, true);
        s.newRows = newRows;
        s.deletedRows = deletedRows;
        return s;
    };
    std::vector<int> fourteen(14);
    std::iota(fourteen.begin(), fourteen.end(), 1);
    SessionTable sixteen;
    for (int i = 1; i <= 16; ++i) {
        sixteen.append(Row(i));
    }
    JournalState sixteenTwoNew = State(EncodeSession(sixteen, 3).bytes, 3, true);
    sixteenTwoNew.newRows = 2;
    const struct {
        JournalState state;
        const char* question;
    } cases[] = {
        {state({1}, 1, 0),
         "Orvenda 2 ended before these meteors were saved: 1 meteor on Map 3. Restore it?"},
        {state({1, 2, 3}, 3, 0),
         "Orvenda 2 ended before these meteors were saved: 3 meteors on Map 3. Restore them?"},
        // What a file of the first format says: every meteor counts.
        {state({1, 2}, 0, 0),
         "Orvenda 2 ended before these meteors were saved: 2 meteors on Map 3. Restore them?"},
        {sixteenTwoNew,
         "Orvenda 2 ended before these meteors were saved: 2 meteors on Map 3, added to 14 "
         "meteors saved before. Restore the session of 16 meteors?"},
        {state({1, 2}, 1, 0),
         "Orvenda 2 ended before these meteors were saved: 1 meteor on Map 3, added to 1 meteor "
         "saved before. Restore the session of 2 meteors?"},
        {state({1, 2}, 0, 1),
         "Orvenda 2 ended before these changes were saved: 1 meteor deleted on Map 3. Restore "
         "the session of 2 meteors?"},
        {state({1}, 1, 3),
         "Orvenda 2 ended before these changes were saved: 1 meteor added and 3 meteors deleted "
         "on Map 3. Restore the session of 1 meteor?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        ASSERT_TRUE(WriteFile(RecoveryFilePath(folder(), 1), RecoveryFileBytes(c.state)));
        std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
        ASSERT_EQ(offers.size(), 1u);
        ASSERT_TRUE(offers[0].ok()) << offers[0].problem().toStdString();
        EXPECT_EQ(offers[0].question(), c.question);
        ASSERT_EQ(offers[0].restored(), "");
    }
}

// A restored session carries its counts over: the next question after
// another crash counts as the first did.
TEST_F(Recovery, ARestoredSessionKeepsItsCounts) {
    JournalState left = State(Records({1, 2, 3, 4, 5}, 8), 8, true);
    left.newRows = 2;
    left.deletedRows = 1;
    ASSERT_TRUE(WriteFile(RecoveryFilePath(folder(), 1), RecoveryFileBytes(left)));
    QString question;
    {
        std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
        ASSERT_EQ(offers.size(), 1u);
        ASSERT_TRUE(offers[0].ok()) << offers[0].problem().toStdString();
        question = offers[0].question();
        RecoveryJournal journal(folder());
        ASSERT_EQ(ProblemOf(journal.open()), "");
        journal.setChart(offers[0].mapNumber());
        journal.append(EncodeSession(TableOf(offers[0].session().rows), 8).bytes);
        journal.setUnsaved(true);
        journal.setSavedRows(offers[0].meteorCount() - offers[0].unsavedMeteorCount(),
                             offers[0].deletedMeteorCount());
        ASSERT_EQ(ProblemOf(journal.flush()), "");
        ASSERT_EQ(offers[0].restored(), "");
        EXPECT_EQ(onDisk(journal).newRows, 2);
        EXPECT_EQ(onDisk(journal).deletedRows, 1);
        journal.removeRow(0);  // a saved one
        ASSERT_EQ(ProblemOf(journal.flush()), "");
        EXPECT_EQ(onDisk(journal).newRows, 2);
        EXPECT_EQ(onDisk(journal).deletedRows, 2);
        journal.removeRow(3);  // a new one
        journal.append(Records({6}, 8));
        journal.setUnsaved(true);
        journal.removeRow(0);  // another saved one
        journal.removeRow(0);  // the last saved one
        journal.append(Records({7}, 8));
        ASSERT_EQ(ProblemOf(journal.flush()), "");
        EXPECT_EQ(onDisk(journal).newRows, 3);
        EXPECT_EQ(onDisk(journal).deletedRows, 4);
    }
    EXPECT_EQ(question,
              "Orvenda 2 ended before these changes were saved: 2 meteors added and 1 meteor "
              "deleted on Map 8. Restore the session of 5 meteors?");
}

// The form's five texts go into the trailer and come back with the offer, as
// record texts (what a session file holds of them).
TEST_F(Recovery, TheFormsTextsAreKeptWithTheMeteors) {
    const JournalForm form{"23:41:07", "2024-08-12", "Perseiden, Sonneberg – Süd", "OND", "KOVJA"};
    {
        RecoveryJournal journal(folder());
        ASSERT_EQ(ProblemOf(journal.open()), "");
        journal.setChart(2);
        journal.append(Records({1}, 2));
        journal.setUnsaved(true);
        journal.setForm(form);
        ASSERT_EQ(ProblemOf(journal.flush()), "");
        EXPECT_EQ(onDisk(journal).form, form);
        // A change of the form alone brings the file up to date.
        journal.setForm({"23:50", "2024-08-12", "Perseiden, Sonneberg – Süd", "OND", "KOVJA"});
        ASSERT_EQ(ProblemOf(journal.flush()), "");
        EXPECT_EQ(onDisk(journal).form.time, "23:50");
        journal.setForm(form);
    }
    const std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    ASSERT_EQ(offers.size(), 1u);
    ASSERT_TRUE(offers[0].ok()) << offers[0].problem().toStdString();
    EXPECT_EQ(offers[0].form(), form);
    // Still a session file.
    EXPECT_EQ(DecodeSession(ReadFile(offers[0].path())).rows, Rows({1}));
}

// A recovery file of the first format (a 64-byte trailer without counts or
// form) is still read and offered.
TEST_F(Recovery, AFileOfTheFirstFormatIsStillOffered) {
    const QByteArray records = Records({1, 2}, 5);
    QByteArray trailer(64, '\0');
    std::memcpy(trailer.data(), "Orvenda2Recovery", 16);
    qToLittleEndian<std::uint32_t>(1, trailer.data() + 16);
    qToLittleEndian<std::uint32_t>(2, trailer.data() + 20);
    qToLittleEndian<std::int16_t>(5, trailer.data() + 24);
    trailer[26] = 1;
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    hash.addData(records);
    hash.addData(QByteArrayView(trailer).first(32));
    trailer.replace(32, 32, hash.result());
    ASSERT_TRUE(WriteFile(RecoveryFilePath(folder(), 1), records + trailer));

    const std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    ASSERT_EQ(offers.size(), 1u);
    ASSERT_TRUE(offers[0].ok()) << offers[0].problem().toStdString();
    EXPECT_EQ(offers[0].session().rows, Rows({1, 2}));
    EXPECT_EQ(offers[0].mapNumber(), 5);
    EXPECT_EQ(offers[0].form(), JournalForm());
    EXPECT_EQ(offers[0].question(),
              "Orvenda 2 ended before these meteors were saved: 2 meteors on Map 5. Restore them?");
}

#ifdef Q_OS_UNIX
// A lock file as a program that is gone may leave it: empty (a power cut soon
// after start) or naming another computer (a shared home, a renamed
// computer), written long ago.
class StaleLocks : public Recovery {
protected:
    void lockFile(int slot, const QByteArray& content, qint64 ageSeconds) const {
        const QString lock = RecoveryLockPath(folder(), slot);
        ASSERT_TRUE(WriteFile(lock, content));
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                     QFileDevice::FileModificationTime));
    }
};

const QByteArray otherComputer = "4242\norvenda2\nobservatory-pc\n";

TEST_F(StaleLocks, AFileWhoseProgramIsProvablyGoneIsOffered) {
    for (const QByteArray& content : {QByteArray(), otherComputer}) {
        SCOPED_TRACE(content.toStdString());
        leave(1, {1, 2}, 4);
        lockFile(1, content, 3600);
        {
            // The lock file alone does not tell that its program is gone.
            QLockFile lock(RecoveryLockPath(folder(), 1));
            lock.setStaleLockTime(0);
            ASSERT_FALSE(lock.tryLock(0));
        }
        std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
        ASSERT_EQ(offers.size(), 1u);
        ASSERT_TRUE(offers[0].ok()) << offers[0].problem().toStdString();
        EXPECT_EQ(offers[0].session().rows, Rows({1, 2}));
        ASSERT_EQ(offers[0].restored(), "");
    }
}

// A program holding the lock (its file lock) is running: its file is neither
// offered nor mentioned. A lock just written may be a program starting: the
// file waits, and the message says so.
TEST_F(StaleLocks, AFileWhoseProgramMayLiveWaits) {
    leave(1, {1}, 4);
    lockFile(1, otherComputer, 3600);
    {
        const int fd = ::open(QFile::encodeName(RecoveryLockPath(folder(), 1)).constData(),
                              O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        EXPECT_TRUE(RecoveryOffer::Find(folder()).empty());
        RecoveryJournal journal(folder());
        ASSERT_EQ(ProblemOf(journal.open()), "");
        EXPECT_EQ(journal.slot(), 2);
        ::close(fd);
    }
    lockFile(1, QByteArray(), 0);
    const std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].status(), RecoveryOffer::Status::waiting);
    EXPECT_TRUE(
        offers[0].problem().contains(QDir::toNativeSeparators(RecoveryFilePath(folder(), 1))))
        << offers[0].problem().toStdString();
    EXPECT_TRUE(offers[0].problem().contains("starting")) << offers[0].problem().toStdString();
    EXPECT_EQ(ReadFile(RecoveryFilePath(folder(), 1)),
              RecoveryFileBytes(State(Records({1}, 4), 4, true)));
}

// Starts after power cuts take the slot of a stale lock again instead of a
// new slot each time.
TEST_F(StaleLocks, AStaleLockWithoutAFileIsTakenOver) {
    lockFile(1, QByteArray(), 3600);
    lockFile(2, otherComputer, 3600);
    RecoveryJournal first(folder());
    ASSERT_EQ(ProblemOf(first.open()), "");
    EXPECT_EQ(first.slot(), 1);
    RecoveryJournal second(folder());
    ASSERT_EQ(ProblemOf(second.open()), "");
    EXPECT_EQ(second.slot(), 2);
    // Taken, a slot shows held to others: by its lock file's content, and by
    // its file lock to a program that cannot read that content.
    EXPECT_EQ(RecoverySlotLock::take(folder(), 1).state(), RecoverySlotLock::State::inUse);
    for (int slot : {1, 2}) {
        const int fd = ::open(QFile::encodeName(RecoveryLockPath(folder(), slot)).constData(),
                              O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << slot;
        ::close(fd);
    }
}
#endif

// Saving over the program's own recovery files is refused: it removes and
// renames them on its own.
TEST_F(Recovery, SavingOverARecoveryFileIsRefused) {
    ASSERT_TRUE(QDir(folder()).mkdir("recovery"));
    const QString own = path("recovery");
    leave(1, {1}, 2);
    ASSERT_TRUE(QFile::link(RecoveryFilePath(folder(), 1), path("link.orv")));
    const struct {
        QString path;
        bool refused;
    } cases[] = {
        {RecoveryFilePath(own, 1), true},
        {RecoveryFilePath(own, 99), true},
        {RecoveryLockPath(own, 3), true},
        {RecoveryTempPath(own, 3), true},
        {own + "/../recovery/recovery-2.orv", true},
        {own + "/recovery-100.orv", false},
        {own + "/recovery-0.orv", false},
        {own + "/unsaved-2024-08-12-231000.orv", false},
        {own + "/night.orv", false},
        {RecoveryFilePath(folder(), 4), false},  // not in the recovery folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(isRecoveryFile(c.path, own), c.refused);
        const QString message = ProblemOf(checkNotRecoveryFile(c.path, own));
        EXPECT_EQ(message.isEmpty(), !c.refused);
        if (c.refused) {
            EXPECT_TRUE(message.contains(QDir::toNativeSeparators(c.path)))
                << message.toStdString();
        }
    }
    // Through a link, and with the folder named by a link.
    EXPECT_TRUE(isRecoveryFile(path("link.orv"), folder()));
    ASSERT_TRUE(QFile::link(own, path("elsewhere")));
    EXPECT_TRUE(isRecoveryFile(path("elsewhere/recovery-5.orv"), own));
    EXPECT_TRUE(isRecoveryFile(own + "/recovery-5.orv", path("elsewhere")));
}

}  // namespace
}  // namespace orvenda
