// The recovery journal and recovery at start: what the journal writes after
// each change, what a later start offers, damaged files, putting files aside,
// two programs at once, and a disk that fails.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <functional>

#include "session/recovery_journal.h"
#include "session/recovery_offer.h"
#include "session/session_file.h"
#include "tests/support/files.h"
#include "tests/support/meteor_rows.h"

namespace orvenda {
namespace {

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
                              RecoveryFileBytes({Records(numbers, map), map, true})));
    }

    QTemporaryDir dir_;
};

TEST_F(Recovery, WhatTheJournalWroteIsOfferedAtTheNextStart) {
    {
        RecoveryJournal journal(folder());
        ASSERT_EQ(journal.open(), "");
        journal.setChart(3);
        journal.append(Records({1, 2}, 1));
        journal.setUnsaved(true);
        journal.append(EncodeJournalRow(Row(3), 3));
        ASSERT_EQ(journal.flush(), "");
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
// (every record carrying the chart), or there is no file.
TEST_F(Recovery, EveryChangeLeavesTheSessionAsItStands) {
    struct Step {
        const char* what;
        std::function<void(RecoveryJournal&)> change;
        std::vector<int> rows;  // empty: no file
        std::int16_t map;
        bool unsaved;
    };
    const std::vector<Step> steps = {
        {"chart chosen, no rows", [](RecoveryJournal& j) { j.setChart(5); }, {}, 5, false},
        {"accept",
         [](RecoveryJournal& j) {
             j.append(EncodeJournalRow(Row(1), 5));
             j.setUnsaved(true);
         },
         {1},
         5,
         true},
        {"open appends",
         [](RecoveryJournal& j) {
             j.append(Records({2, 3, 4}, 9));
         },
         {1, 2, 3, 4},
         5,
         true},
        {"delete", [](RecoveryJournal& j) { j.removeRow(1); }, {1, 3, 4}, 5, true},
        {"delete out of range changes nothing",
         [](RecoveryJournal& j) { j.removeRow(3); },
         {1, 3, 4},
         5,
         true},
        {"chart of the file", [](RecoveryJournal& j) { j.setChart(7); }, {1, 3, 4}, 7, true},
        {"clean save", [](RecoveryJournal& j) { j.saved(); }, {}, 7, false},
        {"delete after the save", [](RecoveryJournal& j) { j.removeRow(0); }, {3, 4}, 7, false},
        {"whole session",
         [](RecoveryJournal& j) {
             j.reset(Records({8, 9}, 1), 2, true);
         },
         {8, 9},
         2,
         true},
        {"last rows deleted",
         [](RecoveryJournal& j) {
             j.removeRow(0);
             j.removeRow(0);
         },
         {},
         2,
         true},
    };
    RecoveryJournal journal(folder());
    ASSERT_EQ(journal.open(), "");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(journal);
        ASSERT_EQ(journal.flush(), "");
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
        EXPECT_EQ(state.unsaved, step.unsaved);
    }
    // Only the lock stays: no temporary file after all those writes.
    EXPECT_EQ(entries(), QStringList{"recovery-1.lock"});
}

TEST_F(Recovery, ManyChangesAtOnceEndInTheLastState) {
    RecoveryJournal journal(folder());
    ASSERT_EQ(journal.open(), "");
    journal.setChart(1);
    for (int i = 1; i <= 300; ++i) {
        journal.append(EncodeJournalRow(Row(i), 1));
    }
    for (int i = 0; i < 100; ++i) {
        journal.removeRow(0);
    }
    ASSERT_EQ(journal.flush(), "");
    const JournalState state = onDisk(journal);
    ASSERT_EQ(state.rowCount(), 200);
    const DecodedSession decoded = DecodeSession(state.records);
    EXPECT_EQ(decoded.rows.front(), Rows({101})[0]);
    EXPECT_EQ(decoded.rows.back(), Rows({300})[0]);
}

TEST_F(Recovery, ARowIsKeptAsSavedWithZeroForACoordinateNeverComputed) {
    EXPECT_EQ(EncodeJournalRow(Row(4), 2), EncodeSession(TableOf({Row(4)}), 2).bytes);
    MeteorRecord row = Row(4);
    row.decl1.reset();
    row.rightasc2.reset();
    MeteorRecord repaired = Row(4);
    repaired.decl1 = 0.0;
    repaired.rightasc2 = 0.0;
    EXPECT_EQ(EncodeJournalRow(row, 2), EncodeSession(TableOf({repaired}), 2).bytes);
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
    const QByteArray good = RecoveryFileBytes({Records({1, 2}, 4), 4, true});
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

TEST_F(Recovery, YesRemovesTheFileOnceTheJournalHoldsTheRows) {
    leave(1, {1, 2}, 6);
    RecoveryJournal journal(folder());
    ASSERT_EQ(journal.open(), "");
    EXPECT_EQ(journal.slot(), 2);  // slot 1 holds a file left behind
    std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    ASSERT_EQ(offers.size(), 1u);
    ASSERT_TRUE(offers[0].ok());
    journal.reset(EncodeSession(TableOf(offers[0].session().rows), offers[0].mapNumber()).bytes,
                  offers[0].mapNumber(), true);
    ASSERT_EQ(journal.flush(), "");
    EXPECT_EQ(offers[0].restored(), "");
    EXPECT_FALSE(QFile::exists(RecoveryFilePath(folder(), 1)));
    EXPECT_EQ(onDisk(journal).records, Records({1, 2}, 6));
}

TEST_F(Recovery, TwoProgramsUseTwoFilesAndOnlyFilesOfEndedProgramsAreOffered) {
    RecoveryJournal first(folder());
    ASSERT_EQ(first.open(), "");
    first.setChart(1);
    first.append(Records({1}, 1));
    auto second = std::make_unique<RecoveryJournal>(folder());
    ASSERT_EQ(second->open(), "");
    second->setChart(1);
    EXPECT_EQ(first.slot(), 1);
    EXPECT_EQ(second->slot(), 2);
    second->append(Records({2}, 1));
    ASSERT_EQ(first.flush(), "");
    ASSERT_EQ(second->flush(), "");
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
    ASSERT_EQ(third.open(), "");
    EXPECT_EQ(third.slot(), 3);
}

TEST_F(Recovery, TemporaryFilesOfKilledWritesAreRemoved) {
    ASSERT_TRUE(WriteFile(RecoveryTempPath(folder(), 1), "half a write"));
    ASSERT_TRUE(WriteFile(RecoveryTempPath(folder(), 4), "half a write"));
    leave(4, {1}, 2);
    {
        RecoveryJournal journal(folder());
        ASSERT_EQ(journal.open(), "");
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
    const QString message = journal.open();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path("file/recovery"))))
        << message.toStdString();
    EXPECT_FALSE(journal.isOpen());
}

#ifdef Q_OS_UNIX
// A full disk: the failure is reported once, the last complete file stays, and
// no temporary file is left; when the disk has room again the journal catches up.
TEST_F(Recovery, AWriteThatFailsKeepsTheLastCompleteFile) {
    RecoveryJournal journal(folder());
    ASSERT_EQ(journal.open(), "");
    std::atomic<int> reported = 0;
    QObject::connect(
        &journal, &RecoveryJournal::writeFailed, &journal, [&reported] { ++reported; },
        Qt::DirectConnection);
    journal.setChart(3);
    journal.append(Records({1}, 3));
    ASSERT_EQ(journal.flush(), "");
    QString message;
    {
        test_support::FileSizeLimit limit(2 * recordSize);
        ASSERT_TRUE(limit.ok());
        journal.append(Records({2, 3}, 3));
        message = journal.flush();
        journal.append(Records({4}, 3));
        journal.flush();
    }
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(journal.path())))
        << message.toStdString();
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(onDisk(journal).records, Records({1}, 3));
    EXPECT_EQ(entries(), (QStringList{"recovery-1.lock", "recovery-1.orv"}));

    journal.removeRow(3);
    EXPECT_EQ(journal.flush(), "");
    EXPECT_EQ(onDisk(journal).records, Records({1, 2, 3}, 3));
}
#endif

}  // namespace
}  // namespace orvenda
