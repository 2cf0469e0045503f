#pragma once

// The recovery journal: the session as it stands, kept on disk after every
// change so that a killed program, a lost display or a power cut loses
// nothing the observer entered.
//
// The recovery file holds the session's records exactly as a session file
// does, followed by a trailer of fewer than 324 bytes with what a session file
// cannot hold (the chart number, the unsaved flag, the meteor count, how many
// meteors are new or deleted since the last save, the texts of the entry form)
// and a checksum over everything before it. A session reader ignores bytes
// after the last whole record, so a recovery file also opens as a session
// file. A coordinate never computed is written as NaN, which a session reader
// refuses rather than taking it for a number.
//
// The journal keeps a file only while it can be restored and holds something
// unsaved: records on a chart (1 to 9), the trailer's chart the records' own,
// and the unsaved flag set.
//
// Each running program takes a numbered slot in the recovery folder and holds
// its lock for its whole life: slot n is the file "recovery-n.orv", its lock
// "recovery-n.lock" and its temporary file "recovery-n.tmp".

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QLockFile;

#include "session/expected.h"

namespace orvenda {

class SessionTable;
struct MeteorRecord;
struct DecodedSession;

// Where recovery files live when nothing else is asked for:
// "orvenda2/recovery" in the user's data folder (~/.local/share).
QString DefaultRecoveryFolder();

QString RecoveryFilePath(const QString& folder, int slot);
QString RecoveryLockPath(const QString& folder, int slot);
QString RecoveryTempPath(const QString& folder, int slot);
// The slot of a recovery file's name ("recovery-7.orv" gives 7), else nothing.
std::optional<int> RecoverySlotOf(const QString& fileName);

// Slots are numbered from 1 to this.
inline constexpr int maxRecoverySlots = 99;

// The texts of the entry form, restored with the meteors so that the next
// meteor can be entered where the observer left off.
struct JournalForm {
    QString time;
    QString date;
    QString header;
    QString place;     // place ID
    QString observer;  // observer ID
    bool operator==(const JournalForm&) const = default;
};

// The session as the journal keeps it.
struct JournalState {
    QByteArray records;  // whole session-file records
    std::int16_t mapNumber = 0;
    bool unsaved = false;
    // Of the rows, how many are in no saved file (accepted, restored, or
    // opened into an unsaved session); and how many rows of the saved file
    // were deleted since it was saved. Both 0 with unsaved set: every row
    // counts as unsaved (what a recovery file of the first format says).
    int newRows = 0;
    int deletedRows = 0;
    JournalForm form;
    int rowCount() const;
    // The rows the question counts as not saved.
    int unsavedRowCount() const;
};

// Recovery file bytes: the records, then the trailer.
QByteArray RecoveryFileBytes(const JournalState& state);

struct RecoveryFileContent {
    JournalState state;
    QString problem;  // non-empty: the bytes are not a sound recovery file (why, for a message)
    bool ok() const { return problem.isEmpty(); }
};
// Checks the trailer, the length and the checksum and gives back the state.
RecoveryFileContent ReadRecoveryFileBytes(QByteArrayView bytes);

// One row as a session-file record carrying mapNumber, for the journal. A
// coordinate never computed is written as NaN: the journal still holds the row
// and its other fields, a recovery reader gives the coordinate back as never
// computed, and a session reader refuses it instead of reading a number.
QByteArray EncodeJournalRow(const MeteorRecord& row, std::int16_t mapNumber);
// Rows first to last (0-based, inclusive) of the table the same way, in one
// pass over the table when they are all of it and all convert.
QByteArray EncodeJournalRows(const SessionTable& table, int first, int last,
                             std::int16_t mapNumber);
// The rows of journal records, coordinates written as NaN given back as never
// computed; the records must otherwise open as a session (DecodeSession).
DecodedSession decodeJournalRecords(QByteArrayView records);

// The lock of one recovery slot, held while this lives. Besides the lock
// file's own rule (a lock naming a process of this computer that is gone is
// stale), the holder keeps a file lock (flock) on the lock file, so that a
// lock file that names no process of this computer (empty after a power cut
// soon after start, or naming another computer) can be proven free: nobody
// holds its file lock and it was not written in the last seconds.
class RecoverySlotLock {
public:
    enum class State {
        taken,    // this object holds the slot
        inUse,    // a running program holds it
        unknown,  // cannot be proven free (problem() says why)
        failed,   // the lock could not be made (problem() says why)
    };
    static RecoverySlotLock take(const QString& folder, int slot);

    RecoverySlotLock(RecoverySlotLock&&) noexcept;
    RecoverySlotLock& operator=(RecoverySlotLock&&) noexcept;
    ~RecoverySlotLock();

    State state() const { return state_; }
    bool taken() const { return state_ == State::taken; }
    const QString& problem() const { return problem_; }
    // Gives the slot up at once.
    void release();

private:
    RecoverySlotLock() = default;

    State state_ = State::failed;
    QString problem_;
    std::unique_ptr<QLockFile> lock_;
    int fileLockFd_ = -1;
};

// Refuses a save or export to path when that would put the file where the
// program keeps its own recovery files ("recovery-n.orv", its lock and its
// temporary file in the recovery folder), which it removes and renames on its
// own: the problem ownRecoveryFile. Links are followed.
Expected<void> checkNotRecoveryFile(const QString& path,
                                    const QString& recoveryFolder = DefaultRecoveryFolder());
bool isRecoveryFile(const QString& path, const QString& recoveryFolder = DefaultRecoveryFolder());

// The journal of one running program. Changes are handed over at once and
// written by a worker thread; changes that come faster than the disk
// coalesce, the latest state winning. Every write replaces the recovery file
// whole (temporary file, fsync, rename, fsync of the folder), so that the file
// on disk is always one complete state.
//
// The recovery file exists while the session has rows and something happened
// since the last clean save (saved()); a session without rows leaves no file.
class RecoveryJournal : public QObject {
    Q_OBJECT

public:
    explicit RecoveryJournal(QString folder = DefaultRecoveryFolder(), QObject* parent = nullptr);
    // Writes what is pending and stops the worker; the recovery file stays.
    ~RecoveryJournal() override;
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    // Creates the folder when missing and takes the lowest slot whose lock is
    // free (see RecoverySlotLock) and that holds no recovery file left by an
    // earlier run (those are offered at start, never overwritten) and nothing
    // in the way of its temporary file (a folder of that name). The problem,
    // when there is none: unprotected (why) or recoveryFolderInUse.
    Expected<void> open();
    bool isOpen() const { return slot_ != 0; }
    int slot() const { return slot_; }
    const QString& folder() const { return folder_; }
    // This program's recovery file (empty before open()).
    QString path() const;

    // The changes. Each returns at once; before open() they are kept and
    // written after it.
    // The whole session, e.g. after a restore.
    void reset(QByteArray records, std::int16_t mapNumber, bool unsaved);
    // Records added at the end (Accept: one; Open: the file's). Their chart
    // number becomes the journal's.
    void append(QByteArray records);
    // The row at index (0-based) goes.
    void removeRow(int index);
    // The session's chart: the trailer and every record carry it.
    void setChart(std::int16_t mapNumber);
    // Set: the session holds something no file holds. Cleared: every row is
    // in a file (after an Open into a session with nothing unsaved), and
    // without anything unsaved the recovery file goes.
    void setUnsaved(bool unsaved);
    // The entry form's texts, kept in the recovery file from the next write
    // on (a change of them alone writes the file when it exists). Call it
    // when a text is done with (editing finished, Accept), not per keystroke.
    void setForm(JournalForm form);
    // The first savedRows rows are in a saved file and deletedRows rows of
    // that file were deleted: what a restored session carries over, so that
    // the next question counts as the last one did. Call it after the
    // restored rows are handed over (RecoveryOffer::meteorCount() minus
    // unsavedMeteorCount(), and deletedMeteorCount()). Saved rows always
    // come first: rows are added at the end, and a save covers them all.
    void setSavedRows(int savedRows, int deletedRows);
    // Nothing is unsaved any more (a save, Close, Quit): the recovery file
    // goes; the session is still known, and the next change that leaves
    // something unsaved writes it again.
    void saved();

    // Waits until everything handed over is on disk. The problem: the last
    // write's, when it failed (recoveryWriteFailed).
    Expected<void> flush();

signals:
    // A write failed after writes had succeeded (or at the first write);
    // emitted from the worker thread, once per run of failures.
    void writeFailed(const orvenda::Problem& problem);

private:
    struct Change {
        enum class Kind {
            reset,
            append,
            removeRow,
            setChart,
            setUnsaved,
            setForm,
            setSavedRows,
            saved
        } kind;
        QByteArray records;
        int value = 0;         // chart number, row index, unsaved flag, saved rows
        bool unsaved = false;  // reset only
        JournalForm form;      // setForm only
        int deletedRows = 0;   // setSavedRows only
    };
    void post(Change change);
    void run();
    // Applies the change to the state; rowSaved holds, per row, whether a
    // saved file holds it.
    static void Apply(JournalState& state, std::vector<bool>& rowSaved, const Change& change);
    Expected<void> store(const JournalState& state);

    QString folder_;
    int slot_ = 0;
    std::optional<RecoverySlotLock> lock_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::condition_variable done_;
    std::vector<Change> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    Expected<void> lastWrite_;
    std::thread worker_;

    // Used by the worker only.
    JournalState state_;
    std::vector<bool> rowSaved_;
    bool fileExists_ = false;
    bool failing_ = false;
};

}  // namespace orvenda
