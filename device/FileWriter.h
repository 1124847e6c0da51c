#pragma once
// The one layer through which a command touches files: it creates, writes
// and flushes files, reads them (back from the disk itself, or plainly:
// the sources it copies, its own commit records), renames and removes
// them, makes files and folders durable, creates and lists folders, and
// takes the device's lock. The program works through DiskFileWriter; tests
// hand in layers that fail on cue, as a full, write-protected, locked or
// pulled-out disk does, that count the operations, or that record them to
// replay a power cut at every point.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "device/DeviceLock.h"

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
    // Called once, last, instead of commit(): closes the file unflushed, to
    // be made durable with others at once (FileWriter::syncFiles); false
    // when it fails.
    virtual bool close() = 0;
};

// A file open for reading.
class ReadableFile {
public:
    virtual ~ReadableFile() = default;
    // Reads up to size bytes into buffer: how many, 0 at the end, nullopt
    // when the disk cannot be read.
    virtual std::optional<std::size_t> read(char* buffer, std::size_t size) = 0;
};

// One name in a folder.
struct FolderEntry {
    std::string name;  // UTF-8
    std::filesystem::file_type type = std::filesystem::file_type::unknown;
};

class FileWriter {
public:
    virtual ~FileWriter() = default;
    // A new empty file at path, made only when nothing is there yet (so two
    // writers never share one); nullptr with error set when it cannot be
    // made, std::errc::file_exists when something is at path.
    virtual std::unique_ptr<WrittenFile> createNew(const std::filesystem::path& path,
                                                   std::error_code& error) = 0;
    // A committed file opened for reading back from the disk itself rather
    // than from the system's cache; nullptr with error set.
    virtual std::unique_ptr<ReadableFile> openReadBack(const std::filesystem::path& path,
                                                       std::error_code& error) = 0;
    // A file opened for reading; nullptr with error set
    // (std::errc::no_such_file_or_directory when there is none).
    virtual std::unique_ptr<ReadableFile> openRead(const std::filesystem::path& path,
                                                   std::error_code& error) = 0;
    // Renames from to to, replacing a file there.
    virtual std::error_code rename(const std::filesystem::path& from,
                                   const std::filesystem::path& to) = 0;
    // Removes the file, link (never what it points to) or empty folder at
    // path; std::errc::operation_not_permitted for a link the system would
    // remove only by removing what it points to (Wine does).
    virtual std::error_code remove(const std::filesystem::path& path) = 0;
    // Makes the file at path durable with its directory entry: after a
    // rename, a FAT disk has the entry's new start and size only then.
    virtual std::error_code syncFile(const std::filesystem::path& path) = 0;
    // Makes each file durable as syncFile does, at once where the system
    // can (one flush of a disk rather than one per file); each file's error,
    // in order. Here: syncFile for each, so that layers counting or failing
    // single flushes see every one.
    virtual std::vector<std::error_code> syncFiles(
        const std::vector<std::filesystem::path>& paths) {
        std::vector<std::error_code> errors;
        for (const std::filesystem::path& path : paths) {
            errors.push_back(syncFile(path));
        }
        return errors;
    }
    // Makes the creations and removals of names in folder durable.
    virtual std::error_code syncFolder(const std::filesystem::path& folder) = 0;
    // Makes a folder; std::errc::file_exists when something is at path.
    virtual std::error_code createFolder(const std::filesystem::path& path) = 0;
    // The names in folder, without "." and ".."; error set when it cannot
    // be listed whole.
    virtual std::vector<FolderEntry> list(const std::filesystem::path& folder,
                                          std::error_code& error) = 0;
    // What is at path, links not followed: file_type::not_found when
    // nothing; file_type::none with error set when it cannot be looked at.
    virtual std::filesystem::file_type status(const std::filesystem::path& path,
                                              std::error_code& error) = 0;
    // The lock of the device whose disk has its root at deviceRoot, held
    // until it is destroyed; nullptr with error set when it cannot be
    // taken: std::errc::device_or_resource_busy when another command, of
    // any program, session or user of the PC, holds it.
    virtual std::unique_ptr<DeviceLock> lockDevice(const std::string& deviceRoot,
                                                   std::error_code& error) = 0;
};

}  // namespace bresk
