#pragma once
// Small helpers shared by the fuzz targets.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

namespace bresk::fuzz {

// The fuzz input as the bytes of a text.
inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A broken property: the run stops here and libFuzzer keeps the input that
// broke it, as it does for a sanitizer report.
[[noreturn]] inline void Fail(const char* property) {
    std::fprintf(stderr, "Property broken: %s\n", property);
    std::abort();
}

inline void Expect(bool holds, const char* property) {
    if (!holds) {
        Fail(property);
    }
}

// A folder of this process for the readers that take a path, removed when
// the process ends normally. It lies in memory where the system has such a
// folder: the settings writer flushes every file to the disk, which would
// otherwise make each run a disk write.
class ScratchFolder {
public:
    // With the given sub-folders made in it.
    explicit ScratchFolder(std::initializer_list<const char*> folders = {}) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::random_device random;
        path_ = base / ("bresk-fuzz-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(path_);
        for (const char* folder : folders) {
            fs::create_directories(path_ / folder);
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as a drive string: its path with a trailing separator.
    std::string root() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Expect(static_cast<bool>(out), "the fuzz input is written to its scratch file");
}

}  // namespace bresk::fuzz
