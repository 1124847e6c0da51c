#pragma once
// The check's results kept by path, size and modification time, so that a
// file is checked once however often it is chosen, shown or saved, and
// again when it has changed. Not locked: its user guards it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "audio/AudioFacts.h"

namespace bresk {

// What tells one version of a file from another.
struct FileStamp {
    std::uint64_t size = 0;
    std::filesystem::file_time_type modified{};

    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file; nullopt when there is none at the path.
std::optional<FileStamp> StampOf(const std::filesystem::path& file);

class AudioCheckCache {
public:
    // The facts found for the file when it had this stamp.
    std::optional<AudioFacts> find(const std::string& path, const FileStamp& stamp) const;
    // Replaces what was kept for the path.
    void store(const std::string& path, const FileStamp& stamp, const AudioFacts& facts);

private:
    struct Entry {
        FileStamp stamp;
        AudioFacts facts;
    };
    std::map<std::string, Entry> entries_;
};

}  // namespace bresk
