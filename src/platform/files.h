// Files of fixed-size records in the current directory, whole-file saves, and the file search.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// Whether an entry of that name (any letter case, files and directories alike) exists here.
bool FindFile(const std::string& name);

// Writes a file whole: the bytes go into a hidden file beside it (beside a link's target), which
// is then renamed over it, so a full disk or a kill part-way leaves the old contents as they were.
// With keepTail, what the old file holds past the new bytes follows them. Only a regular file, or
// a link to one, is written; anything else, or a file this process may not write, is refused
// with AccessDenied and left alone. A RunTimeError names the file.
// A save holds a lock on the file from its first look at it until the new one has its name, so
// that two programs saving one file at once save one after the other, and neither removes what
// the other is writing.
void SaveWholeFile(const std::string& name, const std::string& bytes, bool keepTail);
// The same, the new bytes made under that lock from the first `readBytes` bytes of the file as it
// is then (fewer for a shorter file, none when there is none): a save built on what another
// program saved meanwhile.
void SaveWholeFileOver(const std::string& name, std::size_t readBytes,
                       const std::function<std::string(const std::string& current)>& newBytes,
                       bool keepTail);

// A file of records of one size. Every failed operation is a RunTimeError naming the file;
// the file is closed when the object goes, so an error never leaves it open.
class RecordFile {
  public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    // Opens an existing regular file (or a link to one) for reading from its start; anything
    // else is refused with AccessDenied without waiting on it.
    void Open(const std::string& name, std::size_t recordSize);
    // Open for a caller that takes the error itself: false, and nothing open, when it fails.
    bool TryOpen(const std::string& name, std::size_t recordSize);
    void Seek(long record);
    // Reads one whole record; a record cut short by the end of the file is a ReadError.
    void Read(void* record);
    void Close();

  private:
    [[noreturn]] void Fail(int code, const char* operation) const;
    std::FILE* file_ = nullptr;
    std::string name_;
    std::size_t recordSize_ = 0;
};
