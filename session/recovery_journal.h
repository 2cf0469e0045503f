#pragma once

// The recovery journal: the session as it stands, kept on disk after every
// change so that a killed program, a lost display or a power cut loses
// nothing the observer entered.
//
// The recovery file holds the session's records exactly as a session file
// does, followed by a trailer of fewer than 324 bytes with what a session file
// cannot hold (the chart number, the unsaved flag, the meteor count) and a
// checksum over everything before it. A session reader ignores bytes after
// the last whole record, so a recovery file also opens as a session file.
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

namespace orvenda {

class SessionTable;
struct MeteorRecord;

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

// The session as the journal keeps it.
struct JournalState {
    QByteArray records;  // whole session-file records
    std::int16_t mapNumber = 0;
    bool unsaved = false;
    int rowCount() const;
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
// coordinate never computed is kept as 0, so that the journal still holds the
// row and its other fields.
QByteArray EncodeJournalRow(const MeteorRecord& row, std::int16_t mapNumber);
// Rows first to last (0-based, inclusive) of the table the same way, in one
// pass over the table when they are all of it and all convert.
QByteArray EncodeJournalRows(const SessionTable& table, int first, int last,
                             std::int16_t mapNumber);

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
    // free and that holds no recovery file left by an earlier run (those are
    // offered at start, never overwritten). Returns an empty string, else a
    // message for the user saying why unsaved meteors cannot be kept safe.
    QString open();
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
    void setUnsaved(bool unsaved);
    // Nothing is unsaved any more (a save, Close, Quit): the recovery file
    // goes; the session is still known, and the next change writes it again.
    void saved();

    // Waits until everything handed over is on disk. Returns an empty string,
    // else the message of the last write that failed.
    QString flush();

signals:
    // A write failed after writes had succeeded (or at the first write);
    // emitted from the worker thread, once per run of failures.
    void writeFailed(const QString& message);

private:
    struct Change {
        enum class Kind { reset, append, removeRow, setChart, setUnsaved, saved } kind;
        QByteArray records;
        int value = 0;         // chart number, row index, unsaved flag
        bool unsaved = false;  // reset only
    };
    void post(Change change);
    void run();
    static void Apply(JournalState& state, bool& keep, const Change& change);
    QString store(const JournalState& state, bool keep);

    QString folder_;
    int slot_ = 0;
    std::unique_ptr<QLockFile> lock_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::condition_variable done_;
    std::vector<Change> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    QString lastError_;
    std::thread worker_;

    // Used by the worker only.
    JournalState state_;
    bool keep_ = false;
    bool fileExists_ = false;
    bool failing_ = false;
};

}  // namespace orvenda
