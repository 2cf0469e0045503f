#include "recovery_journal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "session_file.h"
#include "session_table.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace orvenda {

namespace {

// Trailer, little-endian:
//   0  16  magic "Orvenda2Recovery"
//  16   4  format version (1)
//  20   4  meteor count
//  24   2  chart number
//  26   1  unsaved flag, 0 or 1
//  27   5  zero
//  32  32  BLAKE2b-256 of the records and the trailer's first 32 bytes
constexpr char trailerMagic[] = "Orvenda2Recovery";
constexpr qsizetype magicSize = 16;
constexpr std::uint32_t formatVersion = 1;
constexpr qsizetype checkedTrailerSize = 32;
constexpr qsizetype trailerSize = 64;
static_assert(trailerSize < recordSize, "a session reader must ignore the trailer");

QByteArray Checksum(QByteArrayView records, QByteArrayView trailerStart) {
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    hash.addData(records);
    hash.addData(trailerStart);
    return hash.result();
}

// Sets the chart number of every record.
void SetRecordsChart(QByteArray& records, std::int16_t mapNumber) {
    char* data = records.data();
    for (qsizetype offset = 0; offset + recordSize <= records.size(); offset += recordSize) {
        qToLittleEndian<std::int16_t>(mapNumber, data + offset);
    }
}

QString SystemError(int error) {
    return qt_error_string(error);
}

#ifdef Q_OS_UNIX
// Writes all of bytes to fd; false with errno set on failure.
bool WriteAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Makes a rename or removal in the folder survive a power cut.
bool SyncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}
#endif

QString KeepFailure(const QString& path, const QString& reason) {
    return QStringLiteral(
               "Unsaved meteors could not be kept safe in the recovery file \"%1\": %2. Save the "
               "session to keep them.")
        .arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

QString DefaultRecoveryFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/orvenda2/recovery");
}

QString RecoveryFilePath(const QString& folder, int slot) {
    return QStringLiteral("%1/recovery-%2.orv").arg(folder).arg(slot);
}

QString RecoveryLockPath(const QString& folder, int slot) {
    return QStringLiteral("%1/recovery-%2.lock").arg(folder).arg(slot);
}

QString RecoveryTempPath(const QString& folder, int slot) {
    return QStringLiteral("%1/recovery-%2.tmp").arg(folder).arg(slot);
}

std::optional<int> RecoverySlotOf(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^recovery-([1-9][0-9]?)\\.orv$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toInt();
}

int JournalState::rowCount() const {
    return static_cast<int>(records.size() / recordSize);
}

namespace {

QByteArray Trailer(const JournalState& state) {
    QByteArray trailer(trailerSize, '\0');
    char* data = trailer.data();
    std::memcpy(data, trailerMagic, magicSize);
    qToLittleEndian<std::uint32_t>(formatVersion, data + 16);
    qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(state.rowCount()), data + 20);
    qToLittleEndian<std::int16_t>(state.mapNumber, data + 24);
    data[26] = state.unsaved ? 1 : 0;
    const QByteArray checksum =
        Checksum(state.records, QByteArrayView(trailer).first(checkedTrailerSize));
    std::memcpy(data + checkedTrailerSize, checksum.constData(), checksum.size());
    return trailer;
}

}  // namespace

QByteArray RecoveryFileBytes(const JournalState& state) {
    return state.records + Trailer(state);
}

RecoveryFileContent ReadRecoveryFileBytes(QByteArrayView bytes) {
    RecoveryFileContent content;
    if (bytes.size() < trailerSize) {
        content.problem = QStringLiteral("it is too short to be a recovery file");
        return content;
    }
    const qsizetype recordBytes = bytes.size() - trailerSize;
    const QByteArrayView trailer = bytes.sliced(recordBytes);
    const char* data = trailer.data();
    if (trailer.first(magicSize) != QByteArrayView(trailerMagic, magicSize)) {
        content.problem = QStringLiteral("it does not end like a recovery file");
        return content;
    }
    if (qFromLittleEndian<std::uint32_t>(data + 16) != formatVersion) {
        content.problem = QStringLiteral("it was written in another format");
        return content;
    }
    const std::uint32_t rowCount = qFromLittleEndian<std::uint32_t>(data + 20);
    if (recordBytes % recordSize != 0 || recordBytes / recordSize != qsizetype{rowCount}) {
        content.problem = QStringLiteral("its length does not match its %1 meteors").arg(rowCount);
        return content;
    }
    const QByteArrayView records = bytes.first(recordBytes);
    if (Checksum(records, trailer.first(checkedTrailerSize)) !=
        trailer.sliced(checkedTrailerSize)) {
        content.problem = QStringLiteral("its content does not match its checksum");
        return content;
    }
    const char unsaved = data[26];
    if (unsaved != 0 && unsaved != 1) {
        content.problem = QStringLiteral("its unsaved flag is neither 0 nor 1");
        return content;
    }
    content.state.records = records.toByteArray();
    content.state.mapNumber = qFromLittleEndian<std::int16_t>(data + 24);
    content.state.unsaved = unsaved == 1;
    return content;
}

QByteArray EncodeJournalRow(const MeteorRecord& row, std::int16_t mapNumber) {
    SessionTable table;
    MeteorRecord complete = row;
    // A coordinate never computed is kept as 0, so that the journal still
    // holds the row and its other fields.
    for (std::optional<double>* coordinate :
         {&complete.rightasc1, &complete.decl1, &complete.rightasc2, &complete.decl2}) {
        if (!*coordinate) {
            *coordinate = 0.0;
        }
    }
    table.append(std::move(complete));
    return EncodeSession(table, mapNumber).bytes;
}

QByteArray EncodeJournalRows(const SessionTable& table, int first, int last,
                             std::int16_t mapNumber) {
    if (first == 0 && last == table.rowCount() - 1) {
        EncodedSession encoded = EncodeSession(table, mapNumber);
        if (!encoded.failure) {
            return std::move(encoded.bytes);
        }
    }
    QByteArray records;
    records.reserve(qsizetype{std::max(last - first + 1, 0)} * recordSize);
    for (int i = std::max(first, 0); i <= last && i < table.rowCount(); ++i) {
        records += EncodeJournalRow(table.row(i), mapNumber);
    }
    return records;
}

RecoveryJournal::RecoveryJournal(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

RecoveryJournal::~RecoveryJournal() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }
}

QString RecoveryJournal::open() {
    if (isOpen()) {
        return QString();
    }
    if (!QDir().mkpath(folder_)) {
        return QStringLiteral(
                   "Unsaved meteors cannot be kept safe for the case that Orvenda 2 is ended "
                   "unexpectedly: the folder \"%1\" could not be created.")
            .arg(QDir::toNativeSeparators(folder_));
    }
    for (int slot = 1; slot <= maxRecoverySlots; ++slot) {
        auto lock = std::make_unique<QLockFile>(RecoveryLockPath(folder_, slot));
        // Held for the program's life: only a lock whose program is gone is stale.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError) {
                continue;
            }
            return QStringLiteral(
                       "Unsaved meteors cannot be kept safe for the case that Orvenda 2 is "
                       "ended unexpectedly: the lock \"%1\" could not be created.")
                .arg(QDir::toNativeSeparators(RecoveryLockPath(folder_, slot)));
        }
        if (QFile::exists(RecoveryFilePath(folder_, slot))) {
            continue;  // left by an earlier run: offered at start, not ours to replace
        }
        // A temporary file of this slot is what a killed write left.
        QFile::remove(RecoveryTempPath(folder_, slot));
        lock_ = std::move(lock);
        slot_ = slot;
        worker_ = std::thread([this] { run(); });
        return QString();
    }
    return QStringLiteral(
               "Unsaved meteors cannot be kept safe for the case that Orvenda 2 is ended "
               "unexpectedly: all %1 recovery files in \"%2\" are in use.")
        .arg(maxRecoverySlots)
        .arg(QDir::toNativeSeparators(folder_));
}

QString RecoveryJournal::path() const {
    return isOpen() ? RecoveryFilePath(folder_, slot_) : QString();
}

void RecoveryJournal::reset(QByteArray records, std::int16_t mapNumber, bool unsaved) {
    post({Change::Kind::reset, std::move(records), mapNumber, unsaved});
}

void RecoveryJournal::append(QByteArray records) {
    post({Change::Kind::append, std::move(records), 0});
}

void RecoveryJournal::removeRow(int index) {
    post({Change::Kind::removeRow, QByteArray(), index});
}

void RecoveryJournal::setChart(std::int16_t mapNumber) {
    post({Change::Kind::setChart, QByteArray(), mapNumber});
}

void RecoveryJournal::setUnsaved(bool unsaved) {
    post({Change::Kind::setUnsaved, QByteArray(), unsaved ? 1 : 0});
}

void RecoveryJournal::saved() {
    post({Change::Kind::saved, QByteArray(), 0});
}

void RecoveryJournal::post(Change change) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(change));
    }
    changed_.notify_one();
}

QString RecoveryJournal::flush() {
    std::unique_lock lock(mutex_);
    if (!worker_.joinable()) {
        return lastError_;
    }
    done_.wait(lock, [this] { return pending_.empty() && !busy_; });
    return lastError_;
}

void RecoveryJournal::Apply(JournalState& state, bool& keep, const Change& change) {
    keep = true;
    switch (change.kind) {
        case Change::Kind::reset:
            state.records = change.records;
            state.unsaved = change.unsaved;
            state.mapNumber = static_cast<std::int16_t>(change.value);
            SetRecordsChart(state.records, state.mapNumber);
            break;
        case Change::Kind::append: {
            QByteArray records = change.records;
            SetRecordsChart(records, state.mapNumber);
            state.records += records;
            break;
        }
        case Change::Kind::removeRow:
            if (change.value >= 0 && change.value < state.rowCount()) {
                state.records.remove(qsizetype{change.value} * recordSize, recordSize);
            }
            break;
        case Change::Kind::setChart:
            state.mapNumber = static_cast<std::int16_t>(change.value);
            SetRecordsChart(state.records, state.mapNumber);
            break;
        case Change::Kind::setUnsaved:
            state.unsaved = change.value != 0;
            break;
        case Change::Kind::saved:
            state.unsaved = false;
            keep = false;
            break;
    }
}

void RecoveryJournal::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) {
            return;  // stopping, with everything written
        }
        std::vector<Change> changes;
        changes.swap(pending_);
        busy_ = true;
        lock.unlock();

        for (const Change& change : changes) {
            Apply(state_, keep_, change);
        }
        const QString error = store(state_, keep_ && state_.rowCount() > 0);
        const bool reportFailure = !error.isEmpty() && !failing_;
        failing_ = !error.isEmpty();
        if (reportFailure) {
            emit writeFailed(error);
        }

        lock.lock();
        busy_ = false;
        lastError_ = error;
        // Notified without the lock, so that a waiter does not wake into it.
        lock.unlock();
        done_.notify_all();
        lock.lock();
    }
}

QString RecoveryJournal::store(const JournalState& state, bool keep) {
    const QString target = RecoveryFilePath(folder_, slot_);
#ifdef Q_OS_UNIX
    if (!keep) {
        if (!fileExists_) {
            return QString();
        }
        if (::unlink(QFile::encodeName(target).constData()) != 0 && errno != ENOENT) {
            return KeepFailure(target, SystemError(errno));
        }
        fileExists_ = false;
        SyncFolder(folder_);
        return QString();
    }
    const QString temp = RecoveryTempPath(folder_, slot_);
    const QByteArray tempName = QFile::encodeName(temp);
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return KeepFailure(target, SystemError(errno));
    }
    bool ok = WriteAll(fd, state.records) && WriteAll(fd, Trailer(state)) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tempName.constData());
        return KeepFailure(target, SystemError(error));
    }
    fileExists_ = true;
    if (!SyncFolder(folder_)) {
        return KeepFailure(target, SystemError(errno));
    }
    return QString();
#else
    if (!keep) {
        QFile::remove(target);
        return QString();
    }
    QSaveFile file(target);
    const QByteArray bytes = RecoveryFileBytes(state);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return KeepFailure(target, file.errorString());
    }
    return QString();
#endif
}

}  // namespace orvenda
