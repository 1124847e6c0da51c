#pragma once
// Commit records (CommitRecord.h) as files, through the file-system layer.

#include <filesystem>
#include <optional>

#include "device/CommitRecord.h"
#include "device/FileWriter.h"

namespace bresk {

// Writes record into folder under a new record name, flushed and read back
// from the disk; returns its path. Throws DeviceIoError naming the file
// when it cannot be written whole (made is then set to what is there, for
// the caller to remove; empty when nothing was made).
std::filesystem::path WriteCommitRecord(FileWriter& files, const std::filesystem::path& folder,
                                        const CommitRecord& record, std::filesystem::path& made);

// The record in the file at path; nullopt when the file is not a whole
// record (it was cut while being written). Throws DeviceIoError naming
// the file when it cannot be read.
std::optional<CommitRecord> ReadCommitRecord(FileWriter& files, const std::filesystem::path& path);

}  // namespace bresk
