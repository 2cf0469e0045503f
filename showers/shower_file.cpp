#include "shower_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvenda {

namespace {

ShowerFileBytes Refused(std::string problem, bool tooLarge = false) {
    ShowerFileBytes result;
    result.problem = std::move(problem);
    result.tooLarge = tooLarge;
    return result;
}

std::string ErrorText(int error) {
    return error == ENOENT ? std::string("there is no such file") : std::strerror(error);
}

}  // namespace

ShowerFileBytes ReadShowerTableBytes(const std::string& path) {
    return ReadSmallRegularFile(path, maxShowerTableBytes);
}

ShowerFileBytes ReadSmallRegularFile(const std::string& path, std::int64_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Refused(ErrorText(errno));
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return Refused(ErrorText(error));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return Refused(S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file");
    }
    if (status.st_size > maxBytes) {
        ::close(fd);
        return Refused("it is larger than " + std::to_string(maxBytes) + " bytes", true);
    }
    ShowerFileBytes result;
    result.bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    // Reads into the bytes from filled on; at their end, into a small buffer
    // to see whether the file grew since it was measured (the bytes are not
    // grown, and so not copied, for the end of a file that kept its size).
    char more[4096];
    for (;;) {
        const bool atEnd = filled == result.bytes.size();
        const ssize_t got =
            atEnd ? ::read(fd, more, sizeof more)
                  : ::read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            return Refused(ErrorText(error));
        }
        if (got == 0) {
            break;
        }
        if (atEnd) {
            if (result.bytes.size() + static_cast<std::size_t>(got) >
                static_cast<std::size_t>(maxBytes)) {
                ::close(fd);
                return Refused("it is larger than " + std::to_string(maxBytes) + " bytes", true);
            }
            result.bytes.append(more, static_cast<std::size_t>(got));
        }
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    result.bytes.resize(filled);
    return result;
}

}  // namespace orvenda
