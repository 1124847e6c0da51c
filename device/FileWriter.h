#pragma once
// Where the bytes of a device file go. The program writes through
// DiskFileWriter; tests hand in writers that fail on cue, as a full,
// write-protected or pulled-out disk does.

#include <filesystem>
#include <memory>
#include <string_view>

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

class FileWriter {
public:
    virtual ~FileWriter() = default;
    // A new empty file at path, replacing one that is there; nullptr when it
    // cannot be created (no folder, a write-protected disk).
    virtual std::unique_ptr<WrittenFile> create(const std::filesystem::path& path) = 0;
};

}  // namespace bresk
