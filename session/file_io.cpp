#include "session/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace orvenda {

namespace {

enum class TargetKind { missing, regular, folder, characterDevice, other };

// What the path names, following symbolic links.
TargetKind KindOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return TargetKind::missing;
    }
    if (info.isDir()) {
        return TargetKind::folder;
    }
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        if (S_ISREG(status.st_mode)) {
            return TargetKind::regular;
        }
        if (S_ISCHR(status.st_mode)) {
            return TargetKind::characterDevice;
        }
        return TargetKind::other;
    }
#endif
    return info.isFile() ? TargetKind::regular : TargetKind::other;
}

Problem WriteFailure(const QString& path, const QString& reason) {
    return Problem::of(Problem::Kind::writeFailed, path, reason);
}

// Why a write stopped early. A short write that the system reported only by
// its count carries no error of its own.
QString ShortWriteReason(const QFileDevice& file, qint64 written, qint64 size) {
    if (written < 0 || file.error() != QFileDevice::NoError) {
        return file.errorString();
    }
    return QStringLiteral("only %1 of %2 bytes could be written; the disk may be full")
        .arg(written)
        .arg(size);
}

// A device such as a terminal or /dev/null cannot be replaced by a new file;
// it is written in place.
Expected<void> WriteDevice(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return WriteFailure(path, file.errorString());
    }
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        return WriteFailure(path, ShortWriteReason(file, written, bytes.size()));
    }
    file.close();
    return {};
}

#ifdef Q_OS_UNIX
// The permission bits of an existing target (set-group-ID and the like
// included), or none for a new one.
std::optional<mode_t> PermissionBits(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    return status.st_mode & 07777;
}
#endif

}  // namespace

namespace {

Problem ReadFailure(const QString& path, const QString& reason) {
    return Problem::of(Problem::Kind::readFailed, path, reason);
}

Problem TooLarge(const QString& path, qint64 maxBytes) {
    Problem problem = Problem::of(Problem::Kind::fileTooLarge, path);
    problem.value = maxBytes;
    return problem;
}

// Opens path for reading when it is a regular file of at most maxBytes.
Expected<void> OpenToRead(QFile& file, const QString& path, qint64 maxBytes,
                          QIODevice::OpenMode mode) {
    switch (KindOf(path)) {
        case TargetKind::missing:
            return ReadFailure(path, QStringLiteral("there is no such file"));
        case TargetKind::folder:
            return ReadFailure(path, QStringLiteral("it is a folder"));
        case TargetKind::characterDevice:
        case TargetKind::other:
            return ReadFailure(path, QStringLiteral("it is not a regular file"));
        case TargetKind::regular:
            break;
    }
    file.setFileName(path);
    if (!file.open(mode)) {
        return ReadFailure(path, file.errorString());
    }
    if (file.size() > maxBytes) {
        return TooLarge(path, maxBytes);
    }
    return {};
}

}  // namespace

Expected<QByteArray> ReadWholeFile(const QString& path, qint64 maxBytes) {
    QFile file;
    if (const Expected<void> opened = OpenToRead(file, path, maxBytes, QIODevice::ReadOnly);
        !opened.ok()) {
        return opened.problem();
    }
    QByteArray content = ReadUpTo(file, file.size(), maxBytes);
    if (file.error() != QFileDevice::NoError) {
        return ReadFailure(path, file.errorString());
    }
    if (content.size() > maxBytes) {
        return TooLarge(path, maxBytes);
    }
    return content;
}

QByteArray ReadUpTo(QFile& file, qint64 sizeNow, qint64 limit) {
    // One byte more than the size shows whether the file grew since.
    QByteArray bytes = file.read(std::min(sizeNow, limit) + 1);
    if (bytes.size() > sizeNow && bytes.size() <= limit && file.error() == QFileDevice::NoError) {
        bytes += file.read(limit + 1 - bytes.size());
    }
    return bytes;
}

Expected<void> ReadFileInPieces(const QString& path, qint64 maxBytes, qint64 pieceBytes,
                                const std::function<bool(QByteArrayView)>& take) {
    QFile file;
    if (const Expected<void> opened =
            OpenToRead(file, path, maxBytes, QIODevice::ReadOnly | QIODevice::Unbuffered);
        !opened.ok()) {
        return opened;
    }
    QByteArray buffer(std::max<qint64>(pieceBytes, 1), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        // A whole piece unless the file ends: pieces hold whole records.
        qint64 filled = 0;
        while (filled < buffer.size()) {
            const qint64 got = file.read(buffer.data() + filled, buffer.size() - filled);
            if (got < 0) {
                return ReadFailure(path, file.errorString());
            }
            if (got == 0) {
                break;
            }
            filled += got;
        }
        total += filled;
        // The file may have grown since its size was taken.
        if (total > maxBytes) {
            return TooLarge(path, maxBytes);
        }
        if (filled == 0) {
            return {};
        }
        if (!take(QByteArrayView(buffer.constData(), filled))) {
            return {};
        }
        if (filled < buffer.size()) {
            return {};
        }
    }
}

Expected<void> WriteWholeFile(const QString& path, const QByteArray& bytes) {
    switch (KindOf(path)) {
        case TargetKind::folder:
            return WriteFailure(path, QStringLiteral("it is a folder"));
        case TargetKind::characterDevice:
            return WriteDevice(path, bytes);
        case TargetKind::other:
            return WriteFailure(path, QStringLiteral("it is not a regular file"));
        case TargetKind::missing:
        case TargetKind::regular:
            break;
    }
    // The new content goes to a temporary file next to the target, which
    // replaces the target only once it is complete; on any failure the
    // temporary file is removed and the target stays as it was.
    //
    // Unbuffered, so that a short write (a full disk, a size limit) shows in
    // the count that write() returns: through the buffer, Qt reports such a
    // write as a success and commit() would install a truncated file.
    //
    // Nothing else in the folder is touched. A save killed between
    // QSaveFile giving its temporary a name and the rename over the target
    // (or anywhere half-way, where the system offers no unnamed temporary
    // files) leaves that temporary ("night.orv.kQzTbA") next to the target;
    // no name tells it from a file the user named, so it stays for the user
    // to remove.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return WriteFailure(path, file.errorString());
    }
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const QString reason = ShortWriteReason(file, written, bytes.size());
        file.cancelWriting();
        return WriteFailure(path, reason);
    }
#ifdef Q_OS_UNIX
    // QSaveFile gives the new file the old one's read, write and execute
    // bits; the set-user-ID, set-group-ID and sticky bits it drops. Best
    // effort: where the system refuses a bit, the file keeps what Qt gave it.
    if (const auto bits = PermissionBits(path)) {
        (void)::fchmod(file.handle(), *bits);
    }
#endif
    if (!file.commit()) {
        return WriteFailure(path, file.errorString());
    }
    return {};
}

}  // namespace orvenda
