#pragma once
// A whole file's bytes, read or written in one call, for tests that set up
// and check files on the simulated disks.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace bresk::test {

// The file's bytes; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file with bytes, making its folders first.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace bresk::test
