// Every byte of a write, and a whole file read.
#include "platform/file_bytes.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool WriteAllAt(int fd, const char* bytes, std::size_t size, off_t at) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, bytes + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes,
                   std::string& error) {
    Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || fstat(file.get(), &info) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    bytes.assign(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), limit), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return true;
}

WholeFileWriter::WholeFileWriter(const std::string& path) : path_(path) {
    // The rename at the end would put a file in the place of a pipe, a socket or a device.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
        refused_ = true;
        return;
    }
    const std::size_t slash = path.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    hidden_ = path.substr(0, base) + "." + path.substr(base) + ".XXXXXX";
    const int fd = mkstemp(hidden_.data());
    if (fd < 0) {
        hidden_.clear();
        return;
    }
    fchmod(fd, 0644);
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        close(fd);
    }
}

WholeFileWriter::~WholeFileWriter() {
    const int error = errno;
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    if (!hidden_.empty()) {
        unlink(hidden_.c_str());
    }
    errno = error;
}

bool WholeFileWriter::Finish() {
    if (file_ == nullptr) {
        return false;
    }
    const bool flushed = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    int error = errno;
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0 && flushed) {
        error = errno;
    } else if (flushed && std::rename(hidden_.c_str(), path_.c_str()) == 0) {
        hidden_.clear();
        return true;
    } else if (flushed) {
        error = errno;
    }
    unlink(hidden_.c_str());
    hidden_.clear();
    errno = error;
    return false;
}
