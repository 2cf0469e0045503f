#include "session/file_io.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "session/session_table.h"

namespace orvenda {

namespace {

QString NativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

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

QString WriteFailure(const QString& path, const QString& reason) {
    return QStringLiteral("The file \"%1\" could not be written: %2.")
        .arg(NativePath(path), reason);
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
QString WriteDevice(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return WriteFailure(path, file.errorString());
    }
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        return WriteFailure(path, ShortWriteReason(file, written, bytes.size()));
    }
    file.close();
    return QString();
}

// A save that was killed (power cut, kill -9) before it finished can leave
// its temporary file next to the target where the system offers no unnamed
// temporary files: QSaveFile names it after the target, a dot and six random
// ASCII letters ("night.orv.kQzTbA"). The next save of the same target
// removes such a leftover when all of these hold:
// - the name is exactly the target's name, a dot and six letters, with
//   capitals and small letters mixed the way random letters are, but not as
//   words are written ("backup", "BACKUP", "Backup"), so that a user's own
//   "night.orv.Backup" stays; random names of those three shapes (about one
//   in twenty) are left alone too;
// - it is a regular file (no link, no folder) that the user owns;
// - nothing has written to it for a minute. A live save writes its
//   temporary in one go and renames it within a fraction of a second, so a
//   temporary untouched for that long has no writer left.
constexpr qint64 staleTemporarySeconds = 60;

bool IsRandomLetters(QStringView text) {
    if (text.size() != 6) {
        return false;
    }
    int capitals = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool capital = u >= u'A' && u <= u'Z';
        if (!capital && !(u >= u'a' && u <= u'z')) {
            return false;
        }
        capitals += capital ? 1 : 0;
    }
    const bool capitalised = capitals == 1 && text[0].isUpper();
    return capitals > 0 && capitals < 6 && !capitalised;
}

bool IsStaleTemporary(const QFileInfo& candidate, const QString& targetName, const QDateTime& now) {
    const QString name = candidate.fileName();
    if (name.size() != targetName.size() + 7 || !name.startsWith(targetName) ||
        name.at(targetName.size()) != u'.' ||
        !IsRandomLetters(QStringView(name).sliced(targetName.size() + 1))) {
        return false;
    }
    if (candidate.isSymLink() || !candidate.isFile()) {
        return false;
    }
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::lstat(QFile::encodeName(candidate.filePath()).constData(), &status) != 0 ||
        !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        return false;
    }
#endif
    return candidate.lastModified().secsTo(now) >= staleTemporarySeconds;
}

// Removes the leftovers of killed saves of the file at path (see above).
// Nothing here fails a save: a leftover that cannot be removed stays.
void RemoveStaleTemporaries(const QString& path) {
    // The temporary lies next to the file the target's links lead to.
    const QFileInfo target(path);
    const QFileInfo resolved(target.exists() ? target.canonicalFilePath()
                                             : target.absoluteFilePath());
    const QString targetName = resolved.fileName();
    const QDir folder = resolved.absoluteDir();
    // The name filter only narrows the listing; a name with wildcard
    // characters of its own lists the whole folder instead.
    QStringList filter;
    if (!targetName.contains(QRegularExpression(QStringLiteral("[*?\\[\\]]")))) {
        filter.append(targetName + QStringLiteral(".??????"));
    }
    const QStringList candidates =
        folder.entryList(filter, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& name : candidates) {
        const QFileInfo candidate(folder.filePath(name));
        if (IsStaleTemporary(candidate, targetName, now)) {
            QFile::remove(candidate.filePath());
        }
    }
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

QString ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes) {
    bytes.clear();
    const auto readFailure = [&path](const QString& reason) {
        return QStringLiteral("The file \"%1\" could not be read: %2.")
            .arg(NativePath(path), reason);
    };
    switch (KindOf(path)) {
        case TargetKind::missing:
            return readFailure(QStringLiteral("there is no such file"));
        case TargetKind::folder:
            return readFailure(QStringLiteral("it is a folder"));
        case TargetKind::characterDevice:
        case TargetKind::other:
            return readFailure(QStringLiteral("it is not a regular file"));
        case TargetKind::regular:
            break;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return readFailure(file.errorString());
    }
    const auto tooLarge = [&path, maxBytes] {
        return QStringLiteral(
                   "The file \"%1\" is too large to be a session of at most %2 meteors "
                   "(it must not exceed %3 bytes).")
            .arg(NativePath(path))
            .arg(SessionTable::maxRows)
            .arg(maxBytes);
    };
    if (file.size() > maxBytes) {
        return tooLarge();
    }
    // Read one byte more than allowed, in case the file grew since its size was taken.
    QByteArray content = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return readFailure(file.errorString());
    }
    if (content.size() > maxBytes) {
        return tooLarge();
    }
    bytes = std::move(content);
    return QString();
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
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
    RemoveStaleTemporaries(path);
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
    return QString();
}

}  // namespace orvenda
