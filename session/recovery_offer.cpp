#include "recovery_offer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "session/file_io.h"
#include "session/number_text.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace orvenda {

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The most a recovery file holds: a full session and its trailer.
constexpr qint64 maxRecoveryFileSize = qint64{SessionTable::maxRows} * recordSize + recordSize;

// A recovery file's bytes, read the way chart images are: regular files only
// (no link, device or named pipe is opened, so nothing blocks), checked on the
// open file, never more than a recovery file can hold.
struct FileRead {
    QByteArray bytes;
    QDateTime written;
    QString unreadable;  // why it could not be read; it stays as it is
    QString damaged;     // why it is no recovery file; it is put aside
};

FileRead ReadRecoveryFile(const QString& path) {
    FileRead read;
#ifdef Q_OS_UNIX
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        read.unreadable =
            errno == ELOOP ? QStringLiteral("it is a symbolic link") : qt_error_string(errno);
        return read;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        read.unreadable = qt_error_string(errno);
        ::close(fd);
        return read;
    }
    if (!S_ISREG(status.st_mode)) {
        read.unreadable = QStringLiteral("it is not a regular file");
        ::close(fd);
        return read;
    }
    read.written = QDateTime::fromMSecsSinceEpoch(qint64{status.st_mtim.tv_sec} * 1000 +
                                                  status.st_mtim.tv_nsec / 1000000);
    if (status.st_size > maxRecoveryFileSize) {
        read.damaged = QStringLiteral("it is too large to be a recovery file");
        ::close(fd);
        return read;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        read.unreadable = file.errorString();
        ::close(fd);
        return read;
    }
#else
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        read.unreadable = file.errorString();
        return read;
    }
    read.written = QFileInfo(path).lastModified();
#endif
    QByteArray bytes = ReadUpTo(file, file.size(), maxRecoveryFileSize);
    if (file.error() != QFileDevice::NoError) {
        read.unreadable = file.errorString();
        return read;
    }
    if (bytes.size() > maxRecoveryFileSize) {
        read.damaged = QStringLiteral("it is too large to be a recovery file");
        return read;
    }
    read.bytes = std::move(bytes);
    return read;
}

QString Waiting(const QString& path, const QString& why) {
    return QStringLiteral(
               "The recovery file \"%1\" cannot be offered: %2. It was left as it is; Orvenda 2 "
               "tries again at the next start.")
        .arg(Native(path), why);
}

QString Unreadable(const QString& path, const QString& why) {
    return QStringLiteral(
               "The recovery file \"%1\" cannot be read: %2. It was left as it is; Orvenda 2 "
               "tries again at the next start.")
        .arg(Native(path), why);
}

QString WithoutFullStop(QString text) {
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);  // the message around it ends the sentence
    }
    return text;
}

}  // namespace

QString meteorCountText(int count) {
    return count == 1 ? QStringLiteral("1 meteor")
                      : QStringLiteral("%1 meteors").arg(IntegerText(count));
}

RecoveryOffer::RecoveryOffer(RecoveryOffer&&) noexcept = default;
RecoveryOffer& RecoveryOffer::operator=(RecoveryOffer&&) noexcept = default;
RecoveryOffer::~RecoveryOffer() = default;

QString RenameToDatedName(const QString& path, const QString& prefix, QString& error) {
    const QFileInfo info(path);
    const QString stem =
        QStringLiteral("%1/%2-%3")
            .arg(info.absolutePath(), prefix,
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    for (int k = 1; k <= 1000; ++k) {
        const QString target =
            k == 1 ? stem + QStringLiteral(".orv") : QStringLiteral("%1-%2.orv").arg(stem).arg(k);
        if (QFileInfo::exists(target)) {
            continue;
        }
        QFile file(path);
        // QFile::rename never replaces an existing file.
        if (file.rename(target)) {
            return target;
        }
        if (!QFileInfo::exists(target)) {
            error = file.errorString();
            return QString();
        }
    }
    error = QStringLiteral("too many files of that name");
    return QString();
}

std::vector<RecoveryOffer> RecoveryOffer::Find(const QString& folder) {
    struct Found {
        RecoveryOffer offer;
        QDateTime written;
    };
    std::vector<Found> found;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("recovery-*.orv")},
                                            QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        const std::optional<int> slot = RecoverySlotOf(name);
        if (!slot) {
            continue;
        }
        RecoveryOffer offer;
        offer.path_ = dir.filePath(name);
        RecoverySlotLock lock = RecoverySlotLock::take(folder, *slot);
        switch (lock.state()) {
            case RecoverySlotLock::State::inUse:
                continue;  // a running program's file, or one that another start is offering
            case RecoverySlotLock::State::unknown:
            case RecoverySlotLock::State::failed: {
                QString why = lock.problem();
                if (lock.state() == RecoverySlotLock::State::failed &&
                    !QFileInfo(folder).isWritable()) {
                    why = QStringLiteral("the folder \"%1\" cannot be written").arg(Native(folder));
                }
                offer.status_ = Status::waiting;
                offer.problem_ = Waiting(offer.path_, why);
                found.push_back({std::move(offer), QFileInfo(dir.filePath(name)).lastModified()});
                continue;
            }
            case RecoverySlotLock::State::taken:
                break;
        }
        offer.lock_.emplace(std::move(lock));
        const QString temp = RecoveryTempPath(folder, *slot);
        if (!QFileInfo(temp).isDir()) {
            QFile::remove(temp);
        }

        FileRead read = ReadRecoveryFile(offer.path_);
        if (!read.unreadable.isEmpty()) {
            offer.status_ = Status::waiting;
            offer.problem_ = Unreadable(offer.path_, WithoutFullStop(read.unreadable));
            const QDateTime written = QFileInfo(offer.path_).lastModified();
            found.push_back({std::move(offer), written});
            continue;
        }
        QString problem = read.damaged;
        if (problem.isEmpty()) {
            RecoveryFileContent content = ReadRecoveryFileBytes(read.bytes);
            problem = content.problem;
            if (content.ok()) {
                offer.session_ = decodeJournalRecords(content.state.records);
                problem = offer.session_.error;
                offer.mapNumber_ = content.state.mapNumber;
                offer.unsaved_ = content.state.unsaved;
                offer.unsavedCount_ = content.state.unsavedRowCount();
                offer.deletedCount_ = content.state.deletedRows;
                offer.form_ = content.state.form;
            }
        }
        if (problem.isEmpty() && offer.meteorCount() == 0) {
            // Nothing to restore: a journal never leaves such a file.
            problem = QStringLiteral("it holds no meteors");
        }
        if (problem.isEmpty() && !offer.unsaved_) {
            // Every meteor is in a saved file: nothing to offer, nothing to keep.
            QFile::remove(offer.path_);
            continue;
        }
        if (!problem.isEmpty()) {
            problem = WithoutFullStop(problem);
            QString error;
            const QString kept = RenameToDatedName(offer.path_, QStringLiteral("damaged"), error);
            offer.status_ = Status::damaged;
            offer.problem_ =
                kept.isEmpty()
                    ? QStringLiteral(
                          "The recovery file \"%1\" cannot be restored: %2. It could not be put "
                          "aside either (%3).")
                          .arg(Native(offer.path_), problem, error)
                    : QStringLiteral(
                          "The recovery file \"%1\" cannot be restored: %2. It was kept as "
                          "\"%3\".")
                          .arg(Native(offer.path_), problem, Native(kept));
            if (!kept.isEmpty()) {
                offer.path_ = kept;
            }
        }
        found.push_back({std::move(offer), read.written});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.written > b.written; });
    std::vector<RecoveryOffer> offers;
    offers.reserve(found.size());
    for (Found& f : found) {
        offers.push_back(std::move(f.offer));
    }
    return offers;
}

QString RecoveryOffer::question() const {
    const int total = meteorCount();
    const QString map = IntegerText(mapNumber_);
    if (deletedCount_ > 0) {
        const QString deleted = meteorCountText(deletedCount_) + QStringLiteral(" deleted");
        const QString changes =
            unsavedCount_ > 0
                ? QStringLiteral("%1 added and %2").arg(meteorCountText(unsavedCount_), deleted)
                : deleted;
        return QStringLiteral(
                   "Orvenda 2 ended before these changes were saved: %1 on Map %2. Restore the "
                   "session of %3?")
            .arg(changes, map, meteorCountText(total));
    }
    const int saved = total - unsavedCount_;
    if (saved > 0) {
        return QStringLiteral(
                   "Orvenda 2 ended before these meteors were saved: %1 on Map %2, added to %3 "
                   "saved before. Restore the session of %4?")
            .arg(meteorCountText(unsavedCount_), map, meteorCountText(saved),
                 meteorCountText(total));
    }
    return QStringLiteral("Orvenda 2 ended before these meteors were saved: %1 on Map %2. %3")
        .arg(meteorCountText(total), map,
             total == 1 ? QStringLiteral("Restore it?") : QStringLiteral("Restore them?"));
}

SetAsideResult RecoveryOffer::setAside() {
    SetAsideResult result;
    QString error;
    result.path = RenameToDatedName(path_, QStringLiteral("unsaved"), error);
    if (result.path.isEmpty()) {
        result.message =
            QStringLiteral(
                "The recovery file \"%1\" could not be put aside: %2. It will be offered again "
                "at the next start.")
                .arg(Native(path_), error);
        return result;
    }
    result.message =
        QStringLiteral("The meteors were kept in \"%1\". File > Open opens them as a session.")
            .arg(Native(result.path));
    path_ = result.path;
    return result;
}

QString RecoveryOffer::restored() {
    QFile file(path_);
    if (!file.remove()) {
        return QStringLiteral("The recovery file \"%1\" could not be removed: %2.")
            .arg(Native(path_), file.errorString());
    }
    return QString();
}

}  // namespace orvenda
