// The session document: the one owner of the meteors, their chart and what is
// saved; and the recovery journal that follows it.

#include "session/session_document.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "session/journal_feed.h"
#include "session/problem_text.h"
#include "session/recovery_journal.h"
#include "session/session_file.h"
#include "tests/support/files.h"
#include "tests/support/meteor_rows.h"
#include "tests/support/problem_of.h"

namespace orvenda {
namespace {

using test_support::ProblemOf;

using test_support::MeteorRow;
using test_support::MeteorRows;
using test_support::ReadFile;
using test_support::SessionBytes;
using test_support::WriteFile;

// Every signal the document sent, in order, as text.
class Recorder : public QObject {
public:
    // Each handler appends one line of text to log in the order the signals arrive, so a test can
    // compare the whole sequence at once.
    explicit Recorder(SessionDocument& document) {
        connect(&document, &SessionDocument::rowsAboutToBeInserted, this,
                [this, &document](int f, int l) {
                    // The chart is read when insertion is announced, not after it, so the line
                    // shows which chart the rows arrive on. Adopting onto chart 4 logs "+0-2 chart
                    // 4" only if the chart is set before the rows are announced.
                    log << QStringLiteral("+%1-%2 chart %3").arg(f).arg(l).arg(document.chart());
                });
        connect(&document, &SessionDocument::rowsRemoved, this,
                [this](int f, int l) { log << QStringLiteral("-%1-%2").arg(f).arg(l); });
        connect(&document, &SessionDocument::chartChanged, this,
                [this](int chart) { log << QStringLiteral("chart %1").arg(chart); });
        connect(&document, &SessionDocument::cleanChanged, this,
                [this](bool clean) { log << (clean ? "clean" : "unsaved"); });
    }
    // Holds one entry per signal, oldest first; it is empty until the document emits something.
    QStringList log;
};

// cleanChanged fires only when cleanness flips. The second append and the second removal therefore
// log no "unsaved". Changing the chart of an empty document logs only its chart line.
TEST(SessionDocument, EveryChangeSaysWhatItChangedAndWhetherAnythingIsUnsaved) {
    SessionDocument document;
    Recorder recorder(document);
    EXPECT_TRUE(document.isClean());
    EXPECT_EQ(document.chart(), 0);

    document.setChart(3);
    ASSERT_TRUE(document.append(MeteorRow(1)));
    ASSERT_TRUE(document.append(MeteorRow(2)));
    document.markSaved();
    document.remove(0);  // the saved file still holds it: unsaved
    document.clear();
    document.setChart(0);
    // Trace: the first append turns the clean document unsaved. markSaved makes it clean. Removing
    // row 0 makes it unsaved again. clear drops the last row, still at index 0, and leaves the
    // document clean.
    EXPECT_EQ(recorder.log, QStringList({"chart 3", "+0-0 chart 3", "unsaved", "+1-1 chart 3",
                                         "clean", "-0-0", "unsaved", "-0-0", "clean", "chart 0"}));
    EXPECT_EQ(document.rowCount(), 0);
    EXPECT_TRUE(document.isClean());
}

TEST(SessionDocument, AFileOpenedIntoACleanSessionStaysCleanAndARestoreIsUnsaved) {
    SessionDocument opened;
    Recorder openLog(opened);
    // Adopting into a clean session logs no cleanChanged, so the adopted rows count as already
    // saved.
    opened.adopt({MeteorRows(1, 3), 4});
    // The rows arrive on their own chart: nothing sees them on another.
    EXPECT_EQ(openLog.log, QStringList({"+0-2 chart 4", "chart 4"}));
    EXPECT_TRUE(opened.isClean());

    SessionDocument restored;
    Recorder restoreLog(restored);
    // A restore announces its rows, then its chart, and then the change to unsaved, because
    // restored rows are not yet in any saved file.
    restored.restore({MeteorRows(1, 2), 7});
    EXPECT_EQ(restoreLog.log, QStringList({"+0-1 chart 7", "chart 7", "unsaved"}));
    EXPECT_FALSE(restored.isClean());
}

TEST(SessionDocument, AFullSessionTakesNoMoreMeteors) {
    SessionDocument document;
    // Adopt fills the session to exactly SessionTable::maxRows without refusing, and it stays
    // clean.
    document.adopt({std::vector<MeteorRecord>(SessionTable::maxRows, MeteorRow(1)), 1});
    EXPECT_TRUE(document.isFull());
    // A full session makes append return false and leaves the row count and cleanness as they
    // were.
    EXPECT_FALSE(document.append(MeteorRow(2)));
    EXPECT_EQ(document.rowCount(), SessionTable::maxRows);
    EXPECT_TRUE(document.isClean());
}

class SessionDocumentFiles : public testing::Test {
protected:
    // Files live in a temporary directory of their own, which is removed with the fixture, so
    // tests cannot see each other's files.
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir_;
};

TEST_F(SessionDocumentFiles, ASaveWritesTheRecordsAndLeavesNothingUnsaved) {
    SessionDocument document;
    document.setChart(2);
    ASSERT_TRUE(document.append(MeteorRow(1)));
    ASSERT_TRUE(document.append(MeteorRow(2)));
    const Expected<void> saved = document.save(path("night.orv"));
    ASSERT_TRUE(saved.ok()) << ProblemText(saved.problem()).toStdString();
    EXPECT_TRUE(document.isClean());
    // The saved bytes must equal what SessionBytes builds for the same rows on chart 2.
    EXPECT_EQ(ReadFile(path("night.orv")), SessionBytes({MeteorRow(1), MeteorRow(2)}, 2));
}

// Accept never takes such a row; the document refuses to write it all the same.
TEST_F(SessionDocumentFiles, ARowThatDoesNotConvertStopsTheSaveAndKeepsTheOldFile) {
    // The old file holds a different row, so any write at all would show up in the final byte
    // comparison.
    const QByteArray old = SessionBytes({MeteorRow(9)}, 2);
    ASSERT_TRUE(WriteFile(path("night.orv"), old));
    SessionDocument document;
    document.setChart(2);
    for (int id = 1; id <= 3; ++id) {
        ASSERT_TRUE(document.append(MeteorRow(id)));
    }
    MeteorRecord bad = MeteorRow(4);
    // Clearing decl2 leaves a row the document still accepts but cannot turn into file bytes.
    bad.decl2.reset();
    ASSERT_TRUE(document.append(bad));

    const Expected<void> saved = document.save(path("night.orv"));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.problem().kind, Problem::Kind::unsavableRow);
    // problem().row is zero-based, so the fourth row appended is index 3; the text below shows it
    // to the user as "row 4".
    EXPECT_EQ(saved.problem().row, 3);
    const QString text = ProblemText(saved.problem());
    EXPECT_TRUE(text.contains(QStringLiteral("row 4"))) << text.toStdString();
    EXPECT_TRUE(text.contains(ColumnDisplayName(Column::decl2))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("never computed"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Nothing was written.")));
    EXPECT_EQ(ReadFile(path("night.orv")), old);
    // A failed save leaves the document unsaved, and the old file is kept.
    EXPECT_FALSE(document.isClean());
}

// A read only returns content: it emits no signal and leaves the rows and chart alone, so the
// caller decides whether to adopt the result.
TEST_F(SessionDocumentFiles, AReadChangesNothingAndRefusesWhatDoesNotFit) {
    ASSERT_TRUE(WriteFile(path("two.orv"), SessionBytes({MeteorRow(1), MeteorRow(2)}, 5)));
    // 400 bytes of 'x' are not a session file, which is a different problem from a file that
    // cannot be read at all.
    ASSERT_TRUE(WriteFile(path("text.orv"), QByteArray(400, 'x')));
    SessionDocument document;
    Recorder recorder(document);

    Expected<SessionFileContent> two = document.read(path("two.orv"));
    ASSERT_TRUE(two.ok());
    EXPECT_EQ(two->chart, 5);
    EXPECT_EQ(two->rows.size(), 2u);
    EXPECT_TRUE(recorder.log.isEmpty());

    const Expected<SessionFileContent> text = document.read(path("text.orv"));
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.problem().kind, Problem::Kind::notASessionFile);
    EXPECT_TRUE(ProblemText(text.problem()).contains(QStringLiteral("text.orv")));
    const Expected<SessionFileContent> missing = document.read(path("missing.orv"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.problem().kind, Problem::Kind::readFailed);

    // With 32766 rows already present, the 2 rows read from two.orv would make 32768, one more
    // than maxRows. The read checks the size of the current session as well as the file itself.
    document.adopt({std::vector<MeteorRecord>(SessionTable::maxRows - 1, MeteorRow(1)), 5});
    const Expected<SessionFileContent> tooMany = document.read(path("two.orv"));
    ASSERT_FALSE(tooMany.ok());
    EXPECT_EQ(tooMany.problem().kind, Problem::Kind::tooManyMeteors);
    // QLocale::c() keeps the numbers free of group separators, so the text can be compared
    // exactly.
    EXPECT_EQ(ProblemText(tooMany.problem(), QLocale::c()),
              QStringLiteral("\"%1\" holds 2 meteors; with the 32766 already in this session that "
                             "is more than the 32767 one session can hold. Nothing was opened.")
                  .arg(QDir::toNativeSeparators(path("two.orv"))));
}

// --- The recovery journal following the document ------------------------------------

class JournalFollowing : public SessionDocumentFiles {
protected:
    // The journal file goes in its own place inside the temporary directory, and the journal is
    // opened before each test uses it.
    void SetUp() override {
        journal_ = std::make_unique<RecoveryJournal>(dir_.filePath(QStringLiteral("recovery")));
        ASSERT_EQ(ProblemOf(journal_->open()), QString());
    }
    // The recovery file's state once everything is written; none without a file.
    std::optional<JournalState> OnDisk() {
        // Pending writes are flushed first, so the existence check sees the journal's latest
        // decision rather than one that is still queued.
        EXPECT_EQ(ProblemOf(journal_->flush()), QString());
        if (!QFileInfo::exists(journal_->path())) {
            return std::nullopt;
        }
        // The file is parsed from its raw bytes, the same way a later recovery would read it.
        const RecoveryFileContent content = ReadRecoveryFileBytes(ReadFile(journal_->path()));
        EXPECT_TRUE(content.ok()) << content.problem.toStdString();
        return content.state;
    }
    std::unique_ptr<RecoveryJournal> journal_;
};

TEST_F(JournalFollowing, AFileOpenedIntoACleanSessionLeavesNoRecoveryFileUntilAChange) {
    SessionDocument document;
    JournalFeed feed(document, *journal_);
    // Adopted rows in a clean session are already saved, so the journal writes nothing for them.
    document.adopt({MeteorRows(1, 50), 6});
    EXPECT_FALSE(OnDisk().has_value()) << "nothing is unsaved";

    // The first change hands over the whole session, on its chart.
    ASSERT_TRUE(document.append(MeteorRow(51)));
    // One appended row makes the journal hold all 51 rows, not just the new one, together with
    // chart 6.
    const std::optional<JournalState> state = OnDisk();
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->mapNumber, 6);
    EXPECT_TRUE(state->unsaved);
    EXPECT_EQ(state->rowCount(), 51);
    EXPECT_EQ(DecodeSession(state->records).rows, document.table().rows());

    // Marking the session saved removes the recovery file, since nothing is left to recover.
    document.markSaved();
    EXPECT_FALSE(OnDisk().has_value());
    document.remove(0);  // a deletion is a change
    const std::optional<JournalState> afterDelete = OnDisk();
    ASSERT_TRUE(afterDelete.has_value());
    EXPECT_EQ(afterDelete->rowCount(), 50);
    EXPECT_EQ(DecodeSession(afterDelete->records).rows, document.table().rows());
}

TEST_F(JournalFollowing, ARestoredSessionIsKeptAtOnceOnItsChart) {
    SessionDocument document;
    JournalFeed feed(document, *journal_);
    // A restore is unsaved from the start, so it is journaled at once, without waiting for an
    // edit.
    document.restore({MeteorRows(1, 3), 8});
    const std::optional<JournalState> state = OnDisk();
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->mapNumber, 8);
    // The chart is stored twice: in the journal state and inside the encoded records. Both must
    // say 8.
    EXPECT_EQ(DecodeSession(state->records).mapNumber, 8);
    EXPECT_EQ(state->rowCount(), 3);

    // Clearing leaves the document clean, as the first test shows, so the recovery file is
    // removed.
    document.clear();
    EXPECT_FALSE(OnDisk().has_value());
}

}  // namespace
}  // namespace orvenda
