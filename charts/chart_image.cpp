#include "charts/chart_image.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvenda {

namespace {

// Larger chart images than this are not read into memory.
constexpr qint64 maxChartFileSize = qint64{256} * 1024 * 1024;

unsigned char ByteAt(QByteArrayView bytes, qsizetype at) {
    return static_cast<unsigned char>(bytes[at]);
}

}  // namespace

bool IsCompleteJpeg(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    if (size < 4 || ByteAt(bytes, 0) != 0xFF || ByteAt(bytes, 1) != 0xD8) {
        return false;
    }
    qsizetype at = 2;
    while (at + 1 < size) {
        if (ByteAt(bytes, at) != 0xFF) {
            return false;  // a marker must follow a segment
        }
        const unsigned char marker = ByteAt(bytes, at + 1);
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        if (marker == 0xD9) {
            return true;  // end of image
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;  // markers without a length
            continue;
        }
        if (at + 3 >= size) {
            return false;
        }
        const qsizetype length = (qsizetype{ByteAt(bytes, at + 2)} << 8) | ByteAt(bytes, at + 3);
        if (length < 2) {
            return false;
        }
        at += 2 + length;
        if (at > size) {
            return false;
        }
        if (marker != 0xDA) {
            continue;
        }
        // Entropy-coded data after a start of scan runs to the next marker
        // other than a stuffed zero or a restart marker.
        for (;;) {
            const void* found = std::memchr(bytes.data() + at, 0xFF, size_t(size - at));
            if (found == nullptr) {
                return false;
            }
            at = static_cast<const char*>(found) - bytes.data();
            if (at + 1 >= size) {
                return false;
            }
            const unsigned char next = ByteAt(bytes, at + 1);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                at += 2;
                continue;
            }
            break;
        }
    }
    return false;
}

ChartImageResult ReadChartImageFile(const QString& path) {
    ChartImageResult result;
    const auto fail = [&path, &result](const QString& reason) {
        result.message = QStringLiteral("The chart image \"%1\" could not be read: %2.")
                             .arg(QDir::toNativeSeparators(path), reason);
        return result;
    };
    // Opened without blocking (a named pipe would wait for a writer), then
    // checked on the open file, so that nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return fail(errno == ENOENT ? QStringLiteral("there is no such file")
                                    : qt_error_string(errno));
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(qt_error_string(error));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(status.st_mode) ? QStringLiteral("it is a folder")
                                            : QStringLiteral("it is not a regular file"));
    }
    if (status.st_size > maxChartFileSize) {
        ::close(fd);
        return fail(QStringLiteral("it is larger than %1 MB").arg(maxChartFileSize >> 20));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    // The bytes the file held when its size was checked (asking for the whole
    // limit would allocate all of it up front).
    QByteArray bytes = file.read(status.st_size);
    if (file.error() != QFileDevice::NoError) {
        return fail(file.errorString());
    }
    file.close();

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.format() == "jpeg" && !IsCompleteJpeg(bytes)) {
        return fail(QStringLiteral("the file ends before the image does"));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return fail(reader.errorString());
    }
    result.image = std::move(image);
    return result;
}

}  // namespace orvenda
