#pragma once
// What the program does to files on the device's disks, one operation at a
// time: create a new file, write and flush it, read it back from the disk,
// rename it over another, remove it, make a folder's entries durable. The
// program works through DiskFileWriter; tests hand in layers that fail on
// cue, as a full, write-protected, locked or pulled-out disk does, and
// count the operations.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

namespace bresk {

// A file open for writing; destroying it without commit() just closes it.
class WrittenFile {
public:
    virtual ~WrittenFile() = default;
    // Appends bytes; false when not all of them could be written.
    virtual bool append(std::string_view bytes) = 0;
    // Called once, last: flushes the file to the disk itself, not only to
    // the system's cache, and closes it; false when either fails.
    virtual bool commit() = 0;
};

// A file read back from the disk itself rather than from the system's cache.
class ReadBackFile {
public:
    virtual ~ReadBackFile() = default;
    // Reads up to size bytes into buffer: how many, 0 at the end, nullopt
    // when the disk cannot be read.
    virtual std::optional<std::size_t> read(char* buffer, std::size_t size) = 0;
};

class FileWriter {
public:
    virtual ~FileWriter() = default;
    // A new empty file at path, made only when nothing is there yet (so two
    // writers never share one); nullptr with error set when it cannot be
    // made, std::errc::file_exists when something is at path.
    virtual std::unique_ptr<WrittenFile> createNew(const std::filesystem::path& path,
                                                   std::error_code& error) = 0;
    // A committed file opened for reading back; nullptr with error set.
    virtual std::unique_ptr<ReadBackFile> openReadBack(const std::filesystem::path& path,
                                                       std::error_code& error) = 0;
    // Renames from to to, replacing a file there.
    virtual std::error_code rename(const std::filesystem::path& from,
                                   const std::filesystem::path& to) = 0;
    virtual std::error_code remove(const std::filesystem::path& path) = 0;
    // Makes the renames and removals in folder durable on the disk.
    virtual std::error_code syncFolder(const std::filesystem::path& folder) = 0;
};

}  // namespace bresk
