// Files of fixed-size records in the current directory, whole-file saves, and the file search.
#include "platform/files.h"
#include "platform/errors.h"
#include "platform/file_bytes.h"
#include "platform/replay.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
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
    const bool found = stat(ResolveName(name).c_str(), &info) == 0;
    CheckReplay(ReplayCheck::FileFound, found);
    return found;
}

namespace {

[[noreturn]] void FailSave(int error, const std::string& file) {
    throw RunTimeError(RunTimeCodeOf(error, WriteError), "write", file, error);
}

// Where the next data (or hole) at or after `at` begins, or -1 where the system cannot say: the
// web page's file system knows no holes, and the copy then takes every byte as data.
off_t SeekHoles(int file, off_t at, bool data) {
#if defined(SEEK_DATA) && defined(SEEK_HOLE)
    return lseek(file, at, data ? SEEK_DATA : SEEK_HOLE);
#else
    (void)file, (void)at, (void)data;
    errno = EINVAL;
    return -1;
#endif
}

// The old file's bytes from `start` to `end`, copied to the same places: holes stay holes, so a
// sparse file is neither loaded nor written back dense.
bool CopyTail(int from, int to, off_t start, off_t end) {
    std::string buffer(64 * 1024, '\0');
    for (off_t at = start; at < end;) {
        off_t data = SeekHoles(from, at, true);
        if (data < 0 && errno == ENXIO) {
            break; // only a hole is left
        }
        if (data < 0) {
            data = at; // no holes known here: every byte is copied
        }
        off_t hole = SeekHoles(from, data, false);
        if (hole < 0 || hole > end) {
            hole = end;
        }
        for (at = data; at < hole;) {
            const auto want = static_cast<std::size_t>(
                std::min<off_t>(static_cast<off_t>(buffer.size()), hole - at));
            const ssize_t n = pread(from, buffer.data(), want, at);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n == 0) {
                errno = EIO; // the file was shortened meanwhile
            }
            if (n <= 0 || !WriteAllAt(to, buffer.data(), static_cast<std::size_t>(n), at)) {
                return false;
            }
            at += n;
        }
    }
    return ftruncate(to, end) == 0;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The hidden files of earlier saves that a kill left behind: ".NAME." and six characters.
void RemoveLeftTemporaries(const std::string& folder, const std::string& base) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string prefix = "." + base + ".";
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            unlinkat(dirfd(dir), name.c_str(), 0);
        }
    }
    closedir(dir);
}

// Where the bytes go: the file itself, or a link's target. Anything but a regular file is
// refused; a missing file is made.
std::string SaveTarget(const std::string& name) {
    struct stat info;
    if (lstat(name.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return name;
        }
        FailSave(errno, name);
    }
    std::string path = name;
    if (S_ISLNK(info.st_mode)) {
        char* real = realpath(name.c_str(), nullptr);
        if (real == nullptr || stat(real, &info) != 0) {
            std::free(real);
            FailSave(EACCES, name);
        }
        path = real;
        std::free(real);
    }
    if (!S_ISREG(info.st_mode)) {
        FailSave(S_ISDIR(info.st_mode) ? EISDIR : EACCES, name);
    }
    return path;
}

// Where no file can be made beside the old one, or the new one could not keep the old one's
// owner, the new bytes go over the old ones from the start. A kept tail is never shortened.
void SaveInPlace(int fd, const std::string& bytes, bool keepTail, const std::string& name) {
    if (!WriteAllAt(fd, bytes.data(), bytes.size(), 0) ||
        (!keepTail && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) || fsync(fd) != 0) {
        FailSave(errno, name);
    }
}

// The file at `path` opened and locked for a save, the lock held on the file that has the name
// then: a save that waited while another renamed its new file over the old one takes the new one.
// A file system without locks saves without one. -1, with errno set, when it cannot be opened.
int OpenLocked(const std::string& path, int flags) {
    for (;;) {
        const int fd = open(path.c_str(), flags);
        if (fd < 0) {
            return -1;
        }
        if (flock(fd, LOCK_EX) != 0) {
            if (errno == EINTR) {
                close(fd);
                continue;
            }
            return fd;
        }
        struct stat held {
        }, named{};
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
            return fd;
        }
        close(fd);
    }
}

// Up to `size` bytes of the file from its start; fewer when it is shorter or cannot be read.
std::string FirstBytes(int fd, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace

void SaveWholeFile(const std::string& name, const std::string& bytes, bool keepTail) {
    SaveWholeFileOver(
        name, 0, [&bytes](const std::string&) { return bytes; }, keepTail);
}

void SaveWholeFileOver(const std::string& name, std::size_t readBytes,
                       const std::function<std::string(const std::string&)>& newBytes,
                       bool keepTail) {
    const std::string shown = ResolveName(name);
    const std::string path = SaveTarget(shown);
    // The old file must be one this process may write: a read-only file, or one that only
    // another user may write, keeps its bytes, its owner and its group.
    const bool reads = keepTail || readBytes > 0;
    Descriptor old(OpenLocked(path, (reads ? O_RDWR : O_WRONLY) | O_NONBLOCK | O_CLOEXEC));
    if (old.get() < 0 && errno != ENOENT) {
        FailSave(errno, shown);
    }
    struct stat info {};
    const bool existed = old.get() >= 0;
    if (existed && (fstat(old.get(), &info) != 0 || !S_ISREG(info.st_mode))) {
        FailSave(EACCES, shown);
    }
    const std::string bytes = newBytes(existed ? FirstBytes(old.get(), readBytes) : "");
    // The tail that goes on into the new file is the old file's, as the recorded run found it.
    if (existed && keepTail) {
        KeepReadFile(shown);
    }
    const std::string folder = FolderOf(path);
    RemoveLeftTemporaries(folder, BaseOf(path));
    std::string temporary = folder + "/." + BaseOf(path) + ".XXXXXX";
    Descriptor fresh(mkstemp(temporary.data()));
    if (fresh.get() < 0 && existed && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        SaveInPlace(old.get(), bytes, keepTail, shown);
        NoteWrittenFile(shown);
        return;
    }
    if (fresh.get() < 0) {
        FailSave(errno, shown);
    }
    if (existed && (info.st_uid != geteuid() || info.st_gid != getegid()) &&
        fchown(fresh.get(), info.st_uid, info.st_gid) != 0) {
        unlink(temporary.c_str());
        SaveInPlace(old.get(), bytes, keepTail, shown);
        NoteWrittenFile(shown);
        return;
    }
    const off_t oldSize = existed ? info.st_size : 0;
    const bool written =
        fchmod(fresh.get(), existed ? info.st_mode & 07777 : 0644) == 0 &&
        WriteAllAt(fresh.get(), bytes.data(), bytes.size(), 0) &&
        (!keepTail || oldSize <= static_cast<off_t>(bytes.size()) ||
         CopyTail(old.get(), fresh.get(), static_cast<off_t>(bytes.size()), oldSize)) &&
        fsync(fresh.get()) == 0;
    const int writeErrno = errno;
    if (!fresh.Close() || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = written ? errno : writeErrno;
        unlink(temporary.c_str());
        // A disk too full for a second copy still has the old file's blocks: a table's new
        // records go over its old ones there rather than the entry be lost.
        const bool noRoom = error == ENOSPC || error == EDQUOT || error == EFBIG;
        if (noRoom && keepTail && existed && static_cast<off_t>(bytes.size()) <= oldSize) {
            SaveInPlace(old.get(), bytes, keepTail, shown);
            NoteWrittenFile(shown);
            return;
        }
        FailSave(error, shown);
    }
    NoteWrittenFile(shown);
}

RecordFile::~RecordFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void RecordFile::Fail(int code, const char* operation) const {
    throw RunTimeError(code, operation, name_);
}

// Opening without waiting: a named pipe would otherwise hold the game until someone writes to it.
static std::FILE* OpenForReading(const std::string& name) {
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EISDIR;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
    }
    return file;
}

bool RecordFile::TryOpen(const std::string& name, std::size_t recordSize) {
    Close();
    name_ = ResolveName(name);
    recordSize_ = recordSize;
    file_ = OpenForReading(name_);
    const int error = errno;
    CheckReplay(ReplayCheck::FileOpened, file_ != nullptr);
    if (file_ != nullptr) {
        KeepReadFile(name_);
    }
    errno = error;
    return file_ != nullptr;
}

void RecordFile::Open(const std::string& name, std::size_t recordSize) {
    if (!TryOpen(name, recordSize)) {
        Fail(RunTimeCodeOf(errno, FileNotFound), "open");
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
