// Bytes into and out of files, with nothing of the game's files or its replays: every byte of a
// write, and a whole file read without waiting on a pipe or a device.
#pragma once
#include "platform/errors.h"
#include <cstddef>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <unistd.h>

// Closes a descriptor when it goes, so that no error path leaves one open.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes it now, for the caller that needs to know whether the close went well.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

  private:
    int fd_;
};

// Writes every byte from `at` on; false, with errno set, when one could not be written.
bool WriteAllAt(int fd, const char* bytes, std::size_t size, off_t at);

// The file's bytes, at most `limit` of them (a caller that must refuse a larger file asks for one
// more), read without waiting on anything that is not a regular file. False, with the reason in
// `error`, when it cannot be read.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes,
                   std::string& error);

// A file written under a hidden name beside it, which takes its own name only once every byte is
// written: a write that fails part-way (a full disk) leaves nothing of it, and a file that had
// the name before as it was. A name that is not a regular file (a folder, a pipe, a device) is
// never written. Not synced: it is an output, which a crash may lose, never half.
class WholeFileWriter {
  public:
    explicit WholeFileWriter(const std::string& path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;
    // Where the bytes go; nullptr, with errno set, when the hidden file could not be made or the
    // name is not a file's.
    std::FILE* File() const { return file_; }
    // The run-time error of a file that could not be made: access denied for a name that is not
    // a file's, a write error for anything else.
    int MakingFailure() const { return refused_ ? AccessDenied : WriteError; }
    // The hidden file's name, until it takes its own.
    const std::string& HiddenPath() const { return hidden_; }
    // Every byte out and the file under its name; false, with errno set, when a step failed, and
    // then nothing is left of it.
    bool Finish();

  private:
    std::string path_;
    std::string hidden_;
    std::FILE* file_ = nullptr;
    bool refused_ = false;
};
