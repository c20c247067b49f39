// Files of fixed-size records in the current directory, and the file search.
#include "platform/files.h"
#include "platform/errors.h"
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

// Names are matched as DOS matches them, without regard to letter case: the exact name when it
// exists, else the first entry (in byte order) that differs from it only in case.
static std::string ResolveName(const std::string& name) {
    struct stat info;
    if (name.find('/') != std::string::npos || stat(name.c_str(), &info) == 0) {
        return name;
    }
    DIR* dir = opendir(".");
    if (dir == nullptr) {
        return name;
    }
    std::string found;
    while (const dirent* entry = readdir(dir)) {
        std::string candidate = entry->d_name;
        if (strcasecmp(candidate.c_str(), name.c_str()) == 0 &&
            (found.empty() || candidate < found)) {
            found = candidate;
        }
    }
    closedir(dir);
    return found.empty() ? name : found;
}

bool FindFile(const std::string& name) {
    struct stat info;
    return stat(ResolveName(name).c_str(), &info) == 0;
}

static int CodeOfErrno(int error, int otherwise) {
    switch (error) {
    case ENOENT:
        return FileNotFound;
    case ENOTDIR:
        return PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return AccessDenied;
    default:
        return otherwise;
    }
}

bool ReadWholeFile(const std::string& name, std::string& bytes) {
    bytes.clear();
    std::ifstream in(ResolveName(name), std::ios::binary);
    std::ostringstream contents;
    if (!in || !(contents << in.rdbuf())) {
        return false;
    }
    bytes = contents.str();
    return true;
}

static bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void ReplaceFileContents(const std::string& name, const std::string& bytes) {
    const std::string target = ResolveName(name);
    std::string temporary = "." + target + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        throw RunTimeError(CodeOfErrno(errno, WriteError), "write", target);
    }
    // The new contents keep the permissions the old file had.
    struct stat info;
    const mode_t mode = stat(target.c_str(), &info) == 0 ? info.st_mode & 07777 : 0644;
    const bool written = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    const int writeErrno = errno;
    if (close(fd) != 0 || !written || rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = written ? errno : writeErrno;
        unlink(temporary.c_str());
        throw RunTimeError(CodeOfErrno(error, WriteError), "write", target);
    }
}

RecordFile::~RecordFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void RecordFile::Fail(int code, const char* operation) const {
    throw RunTimeError(code, operation, name_);
}

void RecordFile::Create(const std::string& name, std::size_t recordSize) {
    Close();
    name_ = ResolveName(name);
    recordSize_ = recordSize;
    file_ = std::fopen(name_.c_str(), "w+b");
    if (file_ == nullptr) {
        Fail(CodeOfErrno(errno, WriteError), "create");
    }
}

bool RecordFile::TryOpen(const std::string& name, std::size_t recordSize) {
    Close();
    name_ = ResolveName(name);
    recordSize_ = recordSize;
    file_ = std::fopen(name_.c_str(), "r+b");
    if (file_ == nullptr && (errno == EACCES || errno == EROFS)) {
        // A read-only file can still be read; writing it then fails with its own error.
        file_ = std::fopen(name_.c_str(), "rb");
    }
    struct stat info;
    if (file_ != nullptr && (fstat(fileno(file_), &info) != 0 || !S_ISREG(info.st_mode))) {
        std::fclose(file_);
        file_ = nullptr;
        errno = EISDIR;
    }
    return file_ != nullptr;
}

void RecordFile::Open(const std::string& name, std::size_t recordSize) {
    if (!TryOpen(name, recordSize)) {
        Fail(CodeOfErrno(errno, FileNotFound), "open");
    }
}

void RecordFile::Seek(long record) {
    if (file_ == nullptr) {
        Fail(FileNotOpen, "seek in");
    }
    if (record < 0 || std::fseek(file_, record * static_cast<long>(recordSize_), SEEK_SET) != 0) {
        Fail(ReadError, "seek in");
    }
}

void RecordFile::Read(void* record) {
    if (file_ == nullptr) {
        Fail(FileNotOpen, "read");
    }
    if (std::fread(record, 1, recordSize_, file_) != recordSize_) {
        Fail(ReadError, "read");
    }
}

void RecordFile::Write(const void* record) {
    if (file_ == nullptr) {
        Fail(FileNotOpen, "write");
    }
    // A switch from reading to writing needs a positioning call in between.
    std::fseek(file_, 0, SEEK_CUR);
    if (std::fwrite(record, 1, recordSize_, file_) != recordSize_ || std::fflush(file_) != 0) {
        Fail(CodeOfErrno(errno, WriteError), "write");
    }
}

void RecordFile::Close() {
    if (file_ == nullptr) {
        return;
    }
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) {
        Fail(WriteError, "close");
    }
}
