// Files of fixed-size records in the current directory, and the file search.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Whether an entry of that name (any letter case, files and directories alike) exists here.
bool FindFile(const std::string& name);

// The whole contents of a file; false, and bytes empty, when it cannot be read.
bool ReadWholeFile(const std::string& name, std::string& bytes);
// Replaces a file's contents at once: they are written beside it and renamed over it, so a
// failure part-way leaves the old contents whole. A RunTimeError names the file.
void ReplaceFileContents(const std::string& name, const std::string& bytes);

// A file of records of one size. Every failed operation is a RunTimeError naming the file;
// the file is closed when the object goes, so an error never leaves it open.
class RecordFile {
  public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    // Creates the file, emptying one that exists.
    void Create(const std::string& name, std::size_t recordSize);
    // Opens an existing file for reading and writing from its start, without shortening it.
    void Open(const std::string& name, std::size_t recordSize);
    // Open for a caller that takes the error itself: false, and nothing open, when it fails.
    bool TryOpen(const std::string& name, std::size_t recordSize);
    void Seek(long record);
    // Reads one whole record; a record cut short by the end of the file is a ReadError.
    void Read(void* record);
    void Write(const void* record);
    void Close();

  private:
    [[noreturn]] void Fail(int code, const char* operation) const;
    std::FILE* file_ = nullptr;
    std::string name_;
    std::size_t recordSize_ = 0;
};
