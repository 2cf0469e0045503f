#include "recovery_journal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "session_file.h"
#include "session_table.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvenda {

namespace {

// The trailer, little-endian, format 2. Format 1 ended at offset 32 with the
// checksum, its bytes 27 to 31 zero, and is still read.
enum class TrailerPart {
    magic,        // "Orvenda2Recovery"
    version,      // the format, 2
    meteorCount,  // records before the trailer
    chart,        // the session's chart number
    unsaved,      // 0 or 1
    newRows,      // rows in no saved file
    deletedRows,  // rows of the saved file deleted since
    form,         // the entry form's time, date, header, place ID and observer
                  // ID, 40 bytes each, as record texts (Windows-1252, blank padded)
    checksum,     // BLAKE2b-256 of the records and the trailer before it
};
struct TrailerField {
    TrailerPart part;
    qsizetype offset;
    qsizetype size;
};
// In trailer order; the bytes between fields are zero.
constexpr std::array<TrailerField, 9> trailerFields{{
    {TrailerPart::magic, 0, 16},
    {TrailerPart::version, 16, 4},
    {TrailerPart::meteorCount, 20, 4},
    {TrailerPart::chart, 24, 2},
    {TrailerPart::unsaved, 26, 1},
    {TrailerPart::newRows, 28, 4},
    {TrailerPart::deletedRows, 32, 4},
    {TrailerPart::form, 40, 5 * recordTextSize},
    {TrailerPart::checksum, 240, 32},
}};

constexpr const TrailerField& FieldOf(TrailerPart part) {
    for (const TrailerField& field : trailerFields) {
        if (field.part == part) {
            return field;
        }
    }
    return trailerFields.back();  // not reached: every part has a field
}
constexpr qsizetype At(TrailerPart part) {
    return FieldOf(part).offset;
}

constexpr char trailerMagic[] = "Orvenda2Recovery";
constexpr qsizetype magicSize = FieldOf(TrailerPart::magic).size;
constexpr std::uint32_t formatVersion = 2;
constexpr qsizetype checkedTrailerSize = At(TrailerPart::checksum);
constexpr qsizetype trailerSize = checkedTrailerSize + FieldOf(TrailerPart::checksum).size;

// The fields in order without overlaps, each part once, the checksum last.
constexpr bool TrailerFieldsAreConsistent() {
    qsizetype next = 0;
    for (std::size_t i = 0; i < trailerFields.size(); ++i) {
        const TrailerField& field = trailerFields[i];
        if (field.offset < next || static_cast<std::size_t>(field.part) != i) {
            return false;
        }
        next = field.offset + field.size;
    }
    return trailerFields.back().part == TrailerPart::checksum &&
           sizeof trailerMagic == magicSize + 1;
}
static_assert(TrailerFieldsAreConsistent(), "the trailer's fields overlap or are out of order");
static_assert(trailerSize < recordSize, "a session reader must ignore the trailer");
constexpr std::uint32_t firstFormatVersion = 1;
constexpr qsizetype firstCheckedTrailerSize = 32;
constexpr qsizetype firstTrailerSize = 64;

// The form's texts in trailer order.
constexpr std::array<QString JournalForm::*, 5> formTexts{&JournalForm::time, &JournalForm::date,
                                                          &JournalForm::header, &JournalForm::place,
                                                          &JournalForm::observer};

bool IsChart(std::int16_t mapNumber) {
    return mapNumber >= firstChart && mapNumber <= lastChart;
}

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
        SetRecordChart(data + offset, mapNumber);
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

Problem KeepFailure(const QString& path, const QString& reason) {
    return Problem::of(Problem::Kind::recoveryWriteFailed, path, reason);
}

Problem NoProtection(const QString& why) {
    return Problem::of(Problem::Kind::unprotected, QString(), why);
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

int JournalState::unsavedRowCount() const {
    return newRows == 0 && deletedRows == 0 && unsaved ? rowCount() : newRows;
}

namespace {

QByteArray Trailer(const JournalState& state) {
    QByteArray trailer(trailerSize, '\0');
    char* data = trailer.data();
    std::memcpy(data, trailerMagic, magicSize);
    qToLittleEndian<std::uint32_t>(formatVersion, data + At(TrailerPart::version));
    qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(state.rowCount()),
                                   data + At(TrailerPart::meteorCount));
    qToLittleEndian<std::int16_t>(state.mapNumber, data + At(TrailerPart::chart));
    data[At(TrailerPart::unsaved)] = state.unsaved ? 1 : 0;
    qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(state.newRows),
                                   data + At(TrailerPart::newRows));
    qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(state.deletedRows),
                                   data + At(TrailerPart::deletedRows));
    qsizetype at = At(TrailerPart::form);
    for (QString JournalForm::*text : formTexts) {
        const RecordText field = ToRecordText(state.form.*text);
        std::memcpy(data + at, field.data(), field.size());
        at += recordTextSize;
    }
    const QByteArray checksum =
        Checksum(state.records, QByteArrayView(trailer).first(checkedTrailerSize));
    std::memcpy(data + checkedTrailerSize, checksum.constData(), checksum.size());
    return trailer;
}

struct TrailerLayout {
    std::uint32_t version;
    qsizetype size;
    qsizetype checkedSize;
};
constexpr TrailerLayout currentLayout{formatVersion, trailerSize, checkedTrailerSize};
constexpr TrailerLayout firstLayout{firstFormatVersion, firstTrailerSize, firstCheckedTrailerSize};

// Whether bytes end in the magic and version of the layout's trailer.
bool EndsInTrailer(QByteArrayView bytes, const TrailerLayout& layout) {
    if (bytes.size() < layout.size) {
        return false;
    }
    const QByteArrayView trailer = bytes.last(layout.size);
    return trailer.first(magicSize) == QByteArrayView(trailerMagic, magicSize) &&
           qFromLittleEndian<std::uint32_t>(trailer.data() + At(TrailerPart::version)) ==
               layout.version;
}

// Reads bytes that end in a trailer of the layout.
RecoveryFileContent ReadWithLayout(QByteArrayView bytes, const TrailerLayout& layout) {
    RecoveryFileContent content;
    const qsizetype recordBytes = bytes.size() - layout.size;
    const QByteArrayView trailer = bytes.sliced(recordBytes);
    const char* data = trailer.data();
    const std::uint32_t rowCount =
        qFromLittleEndian<std::uint32_t>(data + At(TrailerPart::meteorCount));
    if (recordBytes % recordSize != 0 || recordBytes / recordSize != qsizetype{rowCount}) {
        content.problem = QStringLiteral("its length does not match its %1 meteors").arg(rowCount);
        return content;
    }
    const QByteArrayView records = bytes.first(recordBytes);
    if (Checksum(records, trailer.first(layout.checkedSize)) !=
        trailer.sliced(layout.checkedSize)) {
        content.problem = QStringLiteral("its content does not match its checksum");
        return content;
    }
    const char unsaved = data[At(TrailerPart::unsaved)];
    if (unsaved != 0 && unsaved != 1) {
        content.problem = QStringLiteral("its unsaved flag is neither 0 nor 1");
        return content;
    }
    JournalState state;
    state.mapNumber = qFromLittleEndian<std::int16_t>(data + At(TrailerPart::chart));
    state.unsaved = unsaved == 1;
    if (layout.version == formatVersion) {
        const std::uint32_t newRows =
            qFromLittleEndian<std::uint32_t>(data + At(TrailerPart::newRows));
        const std::uint32_t deletedRows =
            qFromLittleEndian<std::uint32_t>(data + At(TrailerPart::deletedRows));
        if (newRows > rowCount || deletedRows > std::uint32_t{SessionTable::maxRows}) {
            content.problem = QStringLiteral("its counts of new and deleted meteors are wrong");
            return content;
        }
        state.newRows = static_cast<int>(newRows);
        state.deletedRows = static_cast<int>(deletedRows);
        qsizetype at = At(TrailerPart::form);
        for (QString JournalForm::*text : formTexts) {
            RecordText field;
            std::memcpy(field.data(), data + at, field.size());
            state.form.*text = FromRecordText(field);
            at += recordTextSize;
        }
    }
    state.records = records.toByteArray();
    content.state = std::move(state);
    return content;
}

}  // namespace

QByteArray RecoveryFileBytes(const JournalState& state) {
    return state.records + Trailer(state);
}

RecoveryFileContent ReadRecoveryFileBytes(QByteArrayView bytes) {
    if (bytes.size() < firstTrailerSize) {
        return {{}, QStringLiteral("it is too short to be a recovery file")};
    }
    // A first-format trailer would lie inside the current one (in its
    // observer ID), so the current format is tried first; when both fit, the
    // one that reads soundly wins.
    std::optional<RecoveryFileContent> first;
    for (const TrailerLayout& layout : {currentLayout, firstLayout}) {
        if (!EndsInTrailer(bytes, layout)) {
            continue;
        }
        RecoveryFileContent content = ReadWithLayout(bytes, layout);
        if (content.ok()) {
            return content;
        }
        if (!first) {
            first = std::move(content);
        }
    }
    if (first) {
        return std::move(*first);
    }
    const QByteArrayView end = bytes.last(firstTrailerSize);
    const bool magic = end.first(magicSize) == QByteArrayView(trailerMagic, magicSize) ||
                       (bytes.size() >= trailerSize && bytes.last(trailerSize).first(magicSize) ==
                                                           QByteArrayView(trailerMagic, magicSize));
    return {{},
            magic ? QStringLiteral("it was written in another format")
                  : QStringLiteral("it does not end like a recovery file")};
}

namespace {

constexpr std::array<Column, 4> coordinateColumns{Column::rightasc1, Column::decl1,
                                                  Column::rightasc2, Column::decl2};

void PutDoubleAt(char* out, double value) {
    qToLittleEndian<std::uint64_t>(std::bit_cast<std::uint64_t>(value), out);
}

double DoubleAt(const char* in) {
    return std::bit_cast<double>(qFromLittleEndian<std::uint64_t>(in));
}

}  // namespace

QByteArray EncodeJournalRow(const MeteorRecord& row, std::int16_t mapNumber) {
    QByteArray bytes(recordSize, Qt::Uninitialized);
    EncodeRow(row, mapNumber, bytes.data(), MissingCoordinate::writeNaN);
    return bytes;
}

QByteArray EncodeJournalRows(const SessionTable& table, int first, int last,
                             std::int16_t mapNumber) {
    first = std::max(first, 0);
    last = std::min(last, table.rowCount() - 1);
    QByteArray records(qsizetype{std::max(last - first + 1, 0)} * recordSize, Qt::Uninitialized);
    for (int i = first; i <= last; ++i) {
        EncodeRow(table.row(i), mapNumber, records.data() + qsizetype{i - first} * recordSize,
                  MissingCoordinate::writeNaN);
    }
    return records;
}

DecodedSession decodeJournalRecords(QByteArrayView records) {
    // Coordinates never computed are read as 0, then taken back out.
    std::vector<std::pair<std::size_t, Column>> missing;
    QByteArray readable;
    const qsizetype rowCount = records.size() / recordSize;
    for (qsizetype k = 0; k < rowCount; ++k) {
        for (Column column : coordinateColumns) {
            const qsizetype at = k * recordSize + RecordFieldOf(column).offset;
            if (!std::isnan(DoubleAt(records.data() + at))) {
                continue;
            }
            if (readable.isEmpty()) {
                readable = records.toByteArray();
            }
            PutDoubleAt(readable.data() + at, 0.0);
            missing.emplace_back(static_cast<std::size_t>(k), column);
        }
    }
    DecodedSession decoded = DecodeSession(readable.isEmpty() ? records : readable);
    if (decoded.ok()) {
        for (const auto& [row, column] : missing) {
            (decoded.rows[row].*MemberOf(column).real).reset();
        }
    }
    return decoded;
}

// --- Slot locks -----------------------------------------------------------------

namespace {

// A lock file not written for this long is no lock being made: QLockFile
// writes its content right after creating the file.
constexpr qint64 lockSettleSeconds = 10;

#ifdef Q_OS_UNIX
// Whether a program holds the file lock (flock) on the file at path: yes, no,
// or nothing when the file system cannot say.
std::optional<bool> FileLockHeld(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<bool> held;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held = false;
    } else if (errno == EWOULDBLOCK) {
        held = true;
    }
    ::close(fd);  // lets go of the probe's own lock
    return held;
}
#endif

}  // namespace

RecoverySlotLock::RecoverySlotLock(RecoverySlotLock&& other) noexcept
    : state_(other.state_),
      problem_(std::move(other.problem_)),
      lock_(std::move(other.lock_)),
      fileLockFd_(std::exchange(other.fileLockFd_, -1)) {
    other.state_ = State::failed;
}

RecoverySlotLock& RecoverySlotLock::operator=(RecoverySlotLock&& other) noexcept {
    if (this != &other) {
        release();
        state_ = std::exchange(other.state_, State::failed);
        problem_ = std::move(other.problem_);
        lock_ = std::move(other.lock_);
        fileLockFd_ = std::exchange(other.fileLockFd_, -1);
    }
    return *this;
}

RecoverySlotLock::~RecoverySlotLock() {
    release();
}

void RecoverySlotLock::release() {
    if (lock_) {
        // The lock file goes first, while the file lock still shows it held.
        lock_->unlock();
        lock_.reset();
    }
#ifdef Q_OS_UNIX
    if (fileLockFd_ >= 0) {
        ::close(fileLockFd_);
        fileLockFd_ = -1;
    }
#endif
    if (state_ == State::taken) {
        state_ = State::failed;
    }
}

RecoverySlotLock RecoverySlotLock::take(const QString& folder, int slot) {
    RecoverySlotLock result;
    const QString path = RecoveryLockPath(folder, slot);
    const QString native = QDir::toNativeSeparators(path);
    auto lock = std::make_unique<QLockFile>(path);
    // Held for the program's life: only a lock whose program is gone is stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError) {
            result.state_ = State::failed;
            result.problem_ =
                QStringLiteral("the lock \"%1\" could not be created or read").arg(native);
            return result;
        }
        // QLockFile found the lock held: by a live process of this computer
        // (it checks those), or it could not tell (no process named, or a
        // process of another computer).
        qint64 pid = 0;
        QString host;
        QString application;
        const bool named = lock->getLockInfo(&pid, &host, &application) && pid > 0;
        if (named && (host.isEmpty() || host == QSysInfo::machineHostName())) {
            result.state_ = State::inUse;
            return result;
        }
        const QString owner = named ? QStringLiteral("it names the computer \"%1\"").arg(host)
                                    : QStringLiteral("it names no program");
        result.state_ = State::unknown;
#ifdef Q_OS_UNIX
        const QFileInfo info(path);
        const qint64 age = info.lastModified().secsTo(QDateTime::currentDateTime());
        const std::optional<bool> held = FileLockHeld(path);
        if (held && *held) {
            result.state_ = State::inUse;
            return result;
        }
        if (!held) {
            result.problem_ = QStringLiteral(
                                  "its lock \"%1\" may belong to a running Orvenda 2: %2, and "
                                  "its folder cannot tell whether a program holds it")
                                  .arg(native, owner);
            return result;
        }
        if (!info.isFile() || info.isSymLink()) {
            result.problem_ = QStringLiteral("its lock \"%1\" is not a regular file").arg(native);
            return result;
        }
        if (std::abs(age) < lockSettleSeconds) {
            result.problem_ =
                QStringLiteral("its lock \"%1\" may belong to a starting Orvenda 2").arg(native);
            return result;
        }
        // Nobody holds it: the program that made it is gone.
        if (!lock->removeStaleLockFile() || !lock->tryLock(0)) {
            result.state_ =
                lock->error() == QLockFile::LockFailedError ? State::inUse : State::failed;
            result.problem_ = QStringLiteral("its stale lock \"%1\" could not be replaced (%2)")
                                  .arg(native, owner);
            return result;
        }
#else
        result.problem_ = QStringLiteral("its lock \"%1\" may belong to a running Orvenda 2: %2")
                              .arg(native, owner);
        return result;
#endif
    }
#ifdef Q_OS_UNIX
    // The file lock that shows this lock held to programs that cannot read
    // its content; where the folder has no file locks, the lock file alone.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            result.fileLockFd_ = fd;
        } else {
            ::close(fd);
        }
    }
#endif
    result.lock_ = std::move(lock);
    result.state_ = State::taken;
    return result;
}

// --- Files the program keeps to itself ------------------------------------------

namespace {

// The canonical form of path, also for a file not there yet (its folder's).
QString CanonicalPath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) {
        return canonical;
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

}  // namespace

bool isRecoveryFile(const QString& path, const QString& recoveryFolder) {
    const QFileInfo target(CanonicalPath(path));
    const QString folder = QFileInfo(recoveryFolder).canonicalFilePath();
    const QString parent = QFileInfo(target.absolutePath()).canonicalFilePath();
    const QString ownFolder =
        folder.isEmpty() ? QFileInfo(recoveryFolder).absoluteFilePath() : folder;
    if ((parent.isEmpty() ? target.absolutePath() : parent) != ownFolder) {
        return false;
    }
    static const QRegularExpression own(QStringLiteral("^recovery-[1-9][0-9]?\\.(orv|lock|tmp)$"));
    return own.match(target.fileName()).hasMatch();
}

Expected<void> checkNotRecoveryFile(const QString& path, const QString& recoveryFolder) {
    if (!isRecoveryFile(path, recoveryFolder)) {
        return {};
    }
    return Problem::of(Problem::Kind::ownRecoveryFile, path);
}

// --- The journal ---------------------------------------------------------------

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

Expected<void> RecoveryJournal::open() {
    if (isOpen()) {
        return {};
    }
    if (!QDir().mkpath(folder_)) {
        return NoProtection(QStringLiteral("the folder \"%1\" could not be created")
                                .arg(QDir::toNativeSeparators(folder_)));
    }
    QString firstFailure;
    for (int slot = 1; slot <= maxRecoverySlots; ++slot) {
        RecoverySlotLock lock = RecoverySlotLock::take(folder_, slot);
        if (!lock.taken()) {
            if (lock.state() == RecoverySlotLock::State::failed && firstFailure.isEmpty()) {
                firstFailure = lock.problem();
            }
            continue;
        }
        const QFileInfo file(RecoveryFilePath(folder_, slot));
        if (file.exists() || file.isSymLink()) {
            continue;  // left by an earlier run: offered at start, not ours to replace
        }
        // A temporary file of this slot is what a killed write left; anything
        // that cannot go (a folder of that name) leaves the slot unusable.
        const QString temp = RecoveryTempPath(folder_, slot);
        QFile::remove(temp);
        const QFileInfo tempInfo(temp);
        if (tempInfo.exists() || tempInfo.isSymLink()) {
            continue;
        }
        lock_.emplace(std::move(lock));
        slot_ = slot;
        worker_ = std::thread([this] { run(); });
        return {};
    }
    if (!firstFailure.isEmpty()) {
        return NoProtection(firstFailure);
    }
    Problem inUse = Problem::of(Problem::Kind::recoveryFolderInUse, folder_);
    inUse.value = maxRecoverySlots;
    return inUse;
}

QString RecoveryJournal::path() const {
    return isOpen() ? RecoveryFilePath(folder_, slot_) : QString();
}

void RecoveryJournal::reset(QByteArray records, std::int16_t mapNumber, bool unsaved) {
    post({Change::Kind::reset, std::move(records), mapNumber, unsaved, {}});
}

void RecoveryJournal::append(QByteArray records) {
    post({Change::Kind::append, std::move(records), 0, false, {}});
}

void RecoveryJournal::removeRow(int index) {
    post({Change::Kind::removeRow, QByteArray(), index, false, {}});
}

void RecoveryJournal::setChart(std::int16_t mapNumber) {
    post({Change::Kind::setChart, QByteArray(), mapNumber, false, {}});
}

void RecoveryJournal::setUnsaved(bool unsaved) {
    post({Change::Kind::setUnsaved, QByteArray(), unsaved ? 1 : 0, false, {}});
}

void RecoveryJournal::setForm(JournalForm form) {
    post({Change::Kind::setForm, QByteArray(), 0, false, std::move(form)});
}

void RecoveryJournal::setSavedRows(int savedRows, int deletedRows) {
    Change change{Change::Kind::setSavedRows, QByteArray(), savedRows, false, {}};
    change.deletedRows = deletedRows;
    post(std::move(change));
}

void RecoveryJournal::saved() {
    post({Change::Kind::saved, QByteArray(), 0, false, {}});
}

void RecoveryJournal::post(Change change) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(change));
    }
    changed_.notify_one();
}

Expected<void> RecoveryJournal::flush() {
    std::unique_lock lock(mutex_);
    if (!worker_.joinable()) {
        return lastWrite_;
    }
    done_.wait(lock, [this] { return pending_.empty() && !busy_; });
    return lastWrite_;
}

void RecoveryJournal::Apply(JournalState& state, std::vector<bool>& rowSaved,
                            const Change& change) {
    const auto allSaved = [&state, &rowSaved] {
        rowSaved.assign(static_cast<std::size_t>(state.rowCount()), true);
        state.deletedRows = 0;
    };
    switch (change.kind) {
        case Change::Kind::reset:
            state.records = change.records;
            state.unsaved = change.unsaved;
            state.mapNumber = static_cast<std::int16_t>(change.value);
            SetRecordsChart(state.records, state.mapNumber);
            // Rows handed over as unsaved are in no file.
            rowSaved.assign(static_cast<std::size_t>(state.rowCount()), !change.unsaved);
            state.deletedRows = 0;
            break;
        case Change::Kind::append: {
            QByteArray records = change.records;
            SetRecordsChart(records, state.mapNumber);
            state.records += records;
            rowSaved.resize(static_cast<std::size_t>(state.rowCount()), false);
            break;
        }
        case Change::Kind::removeRow:
            if (change.value >= 0 && change.value < state.rowCount()) {
                state.records.remove(qsizetype{change.value} * recordSize, recordSize);
                const auto at = rowSaved.begin() + change.value;
                if (*at) {
                    ++state.deletedRows;
                }
                rowSaved.erase(at);
            }
            break;
        case Change::Kind::setChart:
            state.mapNumber = static_cast<std::int16_t>(change.value);
            SetRecordsChart(state.records, state.mapNumber);
            break;
        case Change::Kind::setUnsaved:
            state.unsaved = change.value != 0;
            if (!state.unsaved) {
                allSaved();  // every row is in a file
            }
            break;
        case Change::Kind::setForm:
            state.form = change.form;
            break;
        case Change::Kind::setSavedRows:
            for (std::size_t i = 0; i < rowSaved.size(); ++i) {
                rowSaved[i] = std::cmp_less(i, change.value);
            }
            state.deletedRows = std::clamp(change.deletedRows, 0, int{SessionTable::maxRows});
            break;
        case Change::Kind::saved:
            state.unsaved = false;
            allSaved();
            break;
    }
    state.newRows = static_cast<int>(std::count(rowSaved.begin(), rowSaved.end(), false));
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
            Apply(state_, rowSaved_, change);
        }
        Expected<void> written = store(state_);
        const bool reportFailure = !written.ok() && !failing_;
        failing_ = !written.ok();
        if (reportFailure) {
            emit writeFailed(written.problem());
        }

        lock.lock();
        busy_ = false;
        lastWrite_ = std::move(written);
        // Notified without the lock, so that a waiter does not wake into it.
        lock.unlock();
        done_.notify_all();
        lock.lock();
    }
}

Expected<void> RecoveryJournal::store(const JournalState& state) {
    const QString target = RecoveryFilePath(folder_, slot_);
    const bool keep = state.unsaved && state.rowCount() > 0;
    if (keep && !IsChart(state.mapNumber)) {
        // Rows not yet on a chart (an Open before the file's chart is known)
        // cannot be restored: the file stays as it was until the chart comes.
        return {};
    }
#ifdef Q_OS_UNIX
    if (!keep) {
        if (!fileExists_) {
            return {};
        }
        if (::unlink(QFile::encodeName(target).constData()) != 0 && errno != ENOENT) {
            return KeepFailure(target, SystemError(errno));
        }
        fileExists_ = false;
        SyncFolder(folder_);
        return {};
    }
    const QString temp = RecoveryTempPath(folder_, slot_);
    const QByteArray tempName = QFile::encodeName(temp);
    // A new file of our own, never one that something else put there.
    ::unlink(tempName.constData());
    const int fd =
        ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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
    return {};
#else
    if (!keep) {
        QFile::remove(target);
        return {};
    }
    QSaveFile file(target);
    const QByteArray bytes = RecoveryFileBytes(state);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return KeepFailure(target, file.errorString());
    }
    return {};
#endif
}

}  // namespace orvenda
