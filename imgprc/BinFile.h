#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Unbuffered file access for the BMP reader and writer.
namespace imgprc {

// Owns an open descriptor and closes it when it goes.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();
    int fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_;
};

// Opens path for reading and writing, creating it empty when missing and never truncating it.
// fd receives the descriptor, negative on failure; the result says whether it opened.
bool OpenBinFile(const std::string& path, int& fd);

// Positions fd at offset bytes from the start of the file.
bool SeekFile(int fd, int64_t offset);

// Reads exactly count bytes (or fails), going on after short reads and interruptions.
bool ReadFully(int fd, void* buffer, size_t count);

// The width and height of a BMP file from its info header, without loading it. False for a
// missing file, one too short for its headers, or one whose headers describe no picture. A
// top-down file gives its height as a positive number, as the picture is that high.
bool GetBmpSize(const std::string& path, int32_t& width, int32_t& height);

} // namespace imgprc
