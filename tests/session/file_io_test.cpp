// Reading and writing whole files, with the faults a disk or a path can bring.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "session/file_io.h"
#include "session/problem_text.h"
#include "session/session_file.h"
#include "tests/support/files.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvenda {
namespace {

// The message the user would read of a write or a read; empty on success.
QString Write(const QString& path, const QByteArray& bytes) {
    const Expected<void> written = WriteWholeFile(path, bytes);
    return written ? QString() : ProblemText(written.problem());
}
QString Read(const QString& path, qint64 maxBytes, QByteArray& bytes) {
    Expected<QByteArray> read = ReadWholeFile(path, maxBytes);
    bytes = read ? std::move(*read) : QByteArray();
    return read ? QString() : ProblemText(read.problem());
}

#ifdef Q_OS_UNIX
using test_support::FileSizeLimit;
#endif

class FileIo : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path(const QString& name) const { return dir_.filePath(name); }

    void create(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray content(const QString& name) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    // Everything in the folder: no temporary file may stay behind.
    QStringList entries() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    QTemporaryDir dir_;
};

QByteArray Records(int count) {
    return QByteArray(count * recordSize, '\x42');
}

TEST_F(FileIo, WriteCreatesAndReplacesWithExactBytes) {
    EXPECT_EQ(Write(path("night.orv"), Records(5)), "");
    EXPECT_EQ(content("night.orv"), Records(5));

    // Three rows over a file of five records leave 972 bytes.
    const QByteArray three(3 * recordSize, '\x17');
    EXPECT_EQ(Write(path("night.orv"), three), "");
    EXPECT_EQ(content("night.orv").size(), 972);
    EXPECT_EQ(content("night.orv"), three);

    EXPECT_EQ(Write(path("night.orv"), QByteArray()), "");
    EXPECT_EQ(QFileInfo(path("night.orv")).size(), 0);
    EXPECT_EQ(entries(), QStringList{"night.orv"});
}

TEST_F(FileIo, WriteOnAFolderIsRefused) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.orv"));
    const QString message = Write(path("folder.orv"), Records(1));
    EXPECT_TRUE(message.contains("folder")) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path("folder.orv"))));
    EXPECT_TRUE(QFileInfo(path("folder.orv")).isDir());
    EXPECT_EQ(entries(), QStringList{"folder.orv"});
    EXPECT_TRUE(QDir(path("folder.orv")).isEmpty());
}

TEST_F(FileIo, WriteIntoAMissingFolderOrUnderAFileFails) {
    create("plain", "keep");
    for (const QString& target : {path("missing/night.orv"), path("plain/night.orv")}) {
        const QString message = Write(target, Records(1));
        EXPECT_FALSE(message.isEmpty()) << target.toStdString();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(target))) << message.toStdString();
    }
    EXPECT_EQ(content("plain"), "keep");
    EXPECT_EQ(entries(), QStringList{"plain"});
}

TEST_F(FileIo, WriteWithATooLongNameFails) {
    const QString message = Write(path(QString(300, 'a')), Records(1));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(entries().isEmpty());
}

#ifdef Q_OS_UNIX
TEST_F(FileIo, WriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "folder permissions do not stop root";
    }
    ASSERT_TRUE(QDir(dir_.path()).mkdir("locked"));
    create("locked/night.orv", "old content");
    ASSERT_EQ(::chmod(QFile::encodeName(path("locked")).constData(), 0555), 0);
    const QString message = Write(path("locked/night.orv"), Records(2));
    ::chmod(QFile::encodeName(path("locked")).constData(), 0755);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(content("locked/night.orv"), "old content");
    EXPECT_EQ(QDir(path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"night.orv"});
}

TEST_F(FileIo, FailedWriteLeavesTheExistingFileByteIdentical) {
    const QByteArray old = Records(2);
    create("night.orv", old);
    QString message;
    bool limited = false;
    {
        // Nothing else may write to a file while the limit holds.
        FileSizeLimit limit(1000);
        limited = limit.ok();
        message = Write(path("night.orv"), Records(10));
    }
    ASSERT_TRUE(limited);
    EXPECT_TRUE(message.contains("only")) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path("night.orv"))))
        << message.toStdString();
    EXPECT_EQ(content("night.orv"), old);
    EXPECT_EQ(entries(), QStringList{"night.orv"}) << "no temporary file stays behind";
}

// A save touches its target only: files next to it stay whatever their names,
// also those shaped like a killed save's temporary and untouched for long,
// and also next to the file a link leads to.
TEST_F(FileIo, WriteKeepsEveryOtherFileNextToTheTarget) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("real"));
    create("real/night.orv", "old");
    ASSERT_TRUE(QFile::link(path("real/night.orv"), path("link.orv")));
    const QStringList others{
        "night.orv.MyCopy", "night.orv.iPhone",      "night.orv.oldRun",      "night.orv.kQzTbA",
        "notes.txt.OldOne", "real/night.orv.kQzTbA", "real/night.orv.aBcdef",
    };
    for (const QString& name : others) {
        create(name, "the user's own");
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(Write(path("night.orv"), Records(1)), "");
    EXPECT_EQ(Write(path("notes.txt"), "1,2\r\n"), "");
    EXPECT_EQ(Write(path("link.orv"), Records(2)), "");
    EXPECT_EQ(content("real/night.orv"), Records(2));
    for (const QString& name : others) {
        EXPECT_EQ(content(name), "the user's own") << name.toStdString();
    }
}

mode_t ModeOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

TEST_F(FileIo, WriteOverAnExistingFileKeepsItsPermissionBits) {
    for (mode_t mode : {0600, 0640, 0644, 0664, 0666, 0700, 02660}) {
        SCOPED_TRACE(std::to_string(mode));
        create("night.orv", "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path("night.orv")).constData(), mode), 0);
        ASSERT_EQ(ModeOf(path("night.orv")), mode);
        EXPECT_EQ(Write(path("night.orv"), Records(2)), "");
        EXPECT_EQ(content("night.orv"), Records(2));
        EXPECT_EQ(ModeOf(path("night.orv")), mode);
        ASSERT_TRUE(QFile::remove(path("night.orv")));
    }
}

bool IsCharacterDevice(const char* path) {
    struct stat status {};
    return ::stat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

TEST(DeviceTargets, FullDeviceReportsNoSpaceAndStaysADevice) {
    if (!IsCharacterDevice("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    const QString message = Write("/dev/full", Records(1));
    EXPECT_TRUE(message.contains("/dev/full")) << message.toStdString();
    EXPECT_TRUE(message.contains("No space left on device")) << message.toStdString();
    EXPECT_TRUE(IsCharacterDevice("/dev/full")) << "the device node must not be replaced";
}

TEST(DeviceTargets, NullDeviceTakesTheBytesAndStaysADevice) {
    if (!IsCharacterDevice("/dev/null")) {
        GTEST_SKIP() << "no /dev/null here";
    }
    EXPECT_EQ(Write("/dev/null", Records(2)), "");
    EXPECT_TRUE(IsCharacterDevice("/dev/null"));
}

TEST_F(FileIo, WriteOnAPipeIsRefused) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    const QString message = Write(path("pipe"), Records(1));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(entries(), QStringList{"pipe"});
}

TEST(DeviceTargets, ReadingADeviceIsRefused) {
    QByteArray bytes("stale");
    const QString message = Read("/dev/zero", maxSessionFileSize, bytes);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(bytes.isEmpty());
}
#endif

TEST_F(FileIo, WriteFollowsASymbolicLink) {
    create("real.orv", "old");
    ASSERT_TRUE(QFile::link(path("real.orv"), path("link.orv")));
    EXPECT_EQ(Write(path("link.orv"), Records(1)), "");
    EXPECT_EQ(content("real.orv"), Records(1));
    EXPECT_TRUE(QFileInfo(path("link.orv")).isSymLink());
}

TEST_F(FileIo, ReadGivesTheWholeFile) {
    create("night.orv", Records(2) + "tail");
    QByteArray bytes;
    EXPECT_EQ(Read(path("night.orv"), maxSessionFileSize, bytes), "");
    EXPECT_EQ(bytes, Records(2) + "tail");

    create("empty.orv", QByteArray());
    EXPECT_EQ(Read(path("empty.orv"), maxSessionFileSize, bytes), "");
    EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(FileIo, ReadReportsMissingFilesAndFolders) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.orv"));
    const struct {
        QString name;
        const char* reason;
    } cases[] = {{"missing.orv", "no such file"}, {"folder.orv", "folder"}};
    for (const auto& c : cases) {
        QByteArray bytes("stale");
        const QString message = Read(path(c.name), maxSessionFileSize, bytes);
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path(c.name))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        EXPECT_TRUE(bytes.isEmpty());
    }
}

TEST_F(FileIo, ReadRefusesAFileLargerThanASessionBeforeReadingIt) {
    {
        // A sparse file of a gigabyte: reading it first would be slow and big.
        QFile file(path("huge.orv"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64{1} << 30));
    }
    QByteArray bytes;
    const QString message = Read(path("huge.orv"), maxSessionFileSize, bytes);
    EXPECT_TRUE(message.contains("too large")) << message.toStdString();
    EXPECT_TRUE(message.contains("32767")) << message.toStdString();
    EXPECT_TRUE(bytes.isEmpty());

    // The limit itself is allowed, one byte more is not.
    create("edge.orv", QByteArray(10, 'x'));
    EXPECT_EQ(Read(path("edge.orv"), 10, bytes), "");
    EXPECT_FALSE(Read(path("edge.orv"), 9, bytes).isEmpty());
}

// A file read in pieces: the pieces in order make the file, each of the size
// asked but the last; the refusals are those of a whole read.
TEST_F(FileIo, ReadInPiecesGivesTheFileInOrderAndRefusesAsAWholeRead) {
    QByteArray bytes(10 * 324 + 5, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7);
    }
    create(QStringLiteral("s.orv"), bytes);
    for (const qint64 piece : {qint64{324}, qint64{1000}, qint64{1} << 20}) {
        QByteArray joined;
        std::vector<qsizetype> sizes;
        const Expected<void> read = ReadFileInPieces(path(QStringLiteral("s.orv")), bytes.size(),
                                                     piece, [&](QByteArrayView p) {
                                                         joined.append(p);
                                                         sizes.push_back(p.size());
                                                         return true;
                                                     });
        ASSERT_TRUE(read) << piece;
        EXPECT_EQ(joined, bytes) << piece;
        for (std::size_t k = 0; k + 1 < sizes.size(); ++k) {
            EXPECT_EQ(sizes[k], piece);
        }
    }
    // Stopped by the taker: no problem, nothing more read.
    int pieces = 0;
    EXPECT_TRUE(ReadFileInPieces(path(QStringLiteral("s.orv")), bytes.size(), 324,
                                 [&pieces](QByteArrayView) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2);
    // The same problems, in the same words, as a whole read.
    QByteArray ignored;
    const auto piecesProblem = [](const QString& file, qint64 maxBytes) {
        const Expected<void> read =
            ReadFileInPieces(file, maxBytes, 324, [](QByteArrayView) { return true; });
        return read ? QString() : ProblemText(read.problem());
    };
    for (const auto& [file, maxBytes] :
         {std::pair{path(QStringLiteral("s.orv")), bytes.size() - 1},
          std::pair{path(QStringLiteral("missing.orv")), qsizetype{1000}},
          std::pair{dir_.path(), qsizetype{1000}}}) {
        const QString whole = Read(file, maxBytes, ignored);
        EXPECT_FALSE(whole.isEmpty());
        EXPECT_EQ(piecesProblem(file, maxBytes), whole);
    }
}

}  // namespace
}  // namespace orvenda
