#pragma once
// A fresh temporary folder for one test, removed afterwards.

#include <filesystem>
#include <random>
#include <string>

#include "device/DevicePath.h"

namespace bresk::test {

// A folder in memory where the system has one, else the temporary folder:
// for tests that write device files hundreds of times, since every device
// file write is flushed to the disk.
inline std::filesystem::path MemoryTempBase() {
#ifdef _WIN32
    // Wine would take "/dev/shm" for a folder of the current drive.
    return std::filesystem::temp_directory_path();
#else
    std::error_code ec;
    return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                         : std::filesystem::temp_directory_path();
#endif
}

class TempDir {
public:
    explicit TempDir(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::random_device random;
        path_ = base / ("bresk-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as a drive string: its path with a trailing separator.
    std::string root() const {
        return PathUtf8(path_) + static_cast<char>(std::filesystem::path::preferred_separator);
    }

private:
    std::filesystem::path path_;
};

}  // namespace bresk::test
