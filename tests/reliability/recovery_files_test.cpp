// Hostile and odd things in the recovery folder: recovery files that are no
// regular files, too large, unreadable, or in a folder that cannot be
// written, and things in the way of a slot's temporary file. Recovery at start
// never blocks, never reads more than a recovery file holds, never calls such
// a file damaged, and mentions every file that waits; the journal finds a
// slot it can write.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "session/recovery_journal.h"
#include "session/recovery_offer.h"
#include "session/session_file.h"
#include "tests/support/files.h"
#include "tests/support/meteor_rows.h"
#include "tests/support/problem_of.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvenda {
namespace {

using test_support::ProblemOf;

using test_support::ReadFile;
using test_support::WriteFile;

QByteArray RecoveryBytes(int rows, std::int16_t map) {
    SessionTable table;
    for (int i = 1; i <= rows; ++i) {
        table.append(test_support::MeteorRow(i));
    }
    JournalState state;
    state.records = EncodeSession(table, map).bytes;
    state.mapNumber = map;
    state.unsaved = true;
    return RecoveryFileBytes(state);
}

class RecoveryFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString folder() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

#ifdef Q_OS_UNIX
// Files that cannot be read as recovery files are left as they are and
// reported as such (never as damaged); the journal does not take their slot.
TEST_F(RecoveryFiles, WhatIsNoRegularFileWaitsAndIsNeverRead) {
    const QString elsewhere = path("elsewhere.orv");
    ASSERT_TRUE(WriteFile(elsewhere, RecoveryBytes(2, 3)));
    const struct {
        const char* what;
        std::function<bool(const QString&)> make;
        const char* reason;
    } cases[] = {
        {"a named pipe (opening it to read would wait for a writer)",
         [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         "not a regular file"},
        {"a link to an endless device",
         [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); },
         "symbolic link"},
        {"a link to a sound recovery file",
         [&elsewhere](const QString& p) { return QFile::link(elsewhere, p); }, "symbolic link"},
        {"a broken link", [this](const QString& p) { return QFile::link(path("gone"), p); },
         "symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = RecoveryFilePath(folder(), 1);
        ASSERT_TRUE(c.make(file));
        const std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0].status(), RecoveryOffer::Status::waiting);
        EXPECT_EQ(offers[0].path(), file);
        const std::string problem = offers[0].problem().toStdString();
        EXPECT_NE(problem.find("cannot be read"), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_EQ(problem.find("damaged"), std::string::npos) << problem;
        EXPECT_TRUE(QFileInfo(file).isSymLink() || QFileInfo::exists(file));
        EXPECT_TRUE(QDir(folder()).entryList({"damaged-*"}, QDir::AllEntries).isEmpty());
        {
            RecoveryJournal journal(folder());
            ASSERT_EQ(ProblemOf(journal.open()), "");
            EXPECT_EQ(journal.slot(), 2);
        }
        ASSERT_TRUE(QFile::remove(file));
    }
    EXPECT_EQ(ReadFile(elsewhere), RecoveryBytes(2, 3));
}

// A folder in place of a lock: the file waits, with the reason; the journal
// takes another slot.
TEST_F(RecoveryFiles, AFolderInPlaceOfALockIsNamed) {
    ASSERT_TRUE(WriteFile(RecoveryFilePath(folder(), 1), RecoveryBytes(1, 2)));
    ASSERT_TRUE(QDir(folder()).mkdir(QFileInfo(RecoveryLockPath(folder(), 1)).fileName()));
    const std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].status(), RecoveryOffer::Status::waiting);
    EXPECT_TRUE(offers[0].problem().contains("not a regular file"))
        << offers[0].problem().toStdString();
    RecoveryJournal journal(folder());
    ASSERT_EQ(ProblemOf(journal.open()), "");
    EXPECT_EQ(journal.slot(), 2);
    EXPECT_EQ(ReadFile(RecoveryFilePath(folder(), 1)), RecoveryBytes(1, 2));
}

// A file larger than any recovery file is refused from its size alone.
TEST_F(RecoveryFiles, AFileLargerThanARecoveryFileIsRefusedUnread) {
    const QString file = RecoveryFilePath(folder(), 1);
    {
        QFile sparse(file);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(qint64{SessionTable::maxRows} * recordSize + 2 * recordSize));
    }
    const std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].status(), RecoveryOffer::Status::damaged);
    EXPECT_TRUE(offers[0].problem().contains("too large")) << offers[0].problem().toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
}

// Things in the way of a slot's temporary file: a folder of its name makes the
// journal take another slot, whose writes succeed; a link of its name is
// removed, and what it led to is never written.
TEST_F(RecoveryFiles, NothingInTheWayOfTheTemporaryFileStopsTheJournal) {
    ASSERT_TRUE(QDir(folder()).mkdir(QFileInfo(RecoveryTempPath(folder(), 1)).fileName()));
    ASSERT_TRUE(WriteFile(path("notes.txt"), "the user's own"));
    ASSERT_TRUE(QFile::link(path("notes.txt"), RecoveryTempPath(folder(), 2)));
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        RecoveryJournal journal(folder());
        ASSERT_EQ(ProblemOf(journal.open()), "");
        EXPECT_EQ(journal.slot(), 2);
        journal.setChart(4);
        journal.append(RecoveryBytes(1, 4).first(recordSize));
        journal.setUnsaved(true);
        ASSERT_EQ(ProblemOf(journal.flush()), "");
        EXPECT_TRUE(ReadRecoveryFileBytes(ReadFile(journal.path())).ok());
        journal.saved();
        ASSERT_EQ(ProblemOf(journal.flush()), "");
    }
    EXPECT_EQ(ReadFile(path("notes.txt")), "the user's own");
    EXPECT_TRUE(QFileInfo(RecoveryTempPath(folder(), 1)).isDir());
}

// Permissions stop no administrator: these run for ordinary users only.
TEST_F(RecoveryFiles, AnUnreadableFileWaitsUnderItsName) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not stop root";
    }
    const QString file = RecoveryFilePath(folder(), 1);
    ASSERT_TRUE(WriteFile(file, RecoveryBytes(2, 3)));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
    const std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].status(), RecoveryOffer::Status::waiting);
    EXPECT_TRUE(offers[0].problem().contains("cannot be read"))
        << offers[0].problem().toStdString();
    EXPECT_EQ(ReadFile(file), RecoveryBytes(2, 3));
}

TEST_F(RecoveryFiles, AFileInAFolderThatCannotBeWrittenIsMentioned) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "folder permissions do not stop root";
    }
    ASSERT_TRUE(WriteFile(RecoveryFilePath(folder(), 1), RecoveryBytes(2, 3)));
    ASSERT_TRUE(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder());
    QFile::setPermissions(folder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].status(), RecoveryOffer::Status::waiting);
    EXPECT_TRUE(offers[0].problem().contains(QDir::toNativeSeparators(folder())))
        << offers[0].problem().toStdString();
    EXPECT_TRUE(QFileInfo::exists(RecoveryFilePath(folder(), 1)));
}
#endif

}  // namespace
}  // namespace orvenda
