/*
 * Remembers audio check results per path and hands them back only while the file's stamp is
 * unchanged. A caller takes the stamp with StampOf, asks find, and after a miss checks the file
 * and calls store.
 */
#include "audio/AudioCheckCache.h"

#include <system_error>

namespace bresk {

std::optional<FileStamp> StampOf(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.size = std::filesystem::file_size(file, error);
    // The file can vanish between these calls, and the size returned on failure is no real size.
    if (error) {
        return std::nullopt;
    }
    stamp.modified = std::filesystem::last_write_time(file, error);
    if (error) {
        return std::nullopt;
    }
    return stamp;
}

std::optional<AudioFacts> AudioCheckCache::find(const std::string& path,
                                                const FileStamp& stamp) const {
    const auto found = entries_.find(path);
    // An outdated entry counts as a miss and stays until store overwrites it.
    if (found == entries_.end() || !(found->second.stamp == stamp)) {
        return std::nullopt;
    }
    return found->second.facts;
}

void AudioCheckCache::store(const std::string& path, const FileStamp& stamp,
                            const AudioFacts& facts) {
    entries_[path] = {stamp, facts};
}

}  // namespace bresk
