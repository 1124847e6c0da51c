#pragma once
// A disk that fails on cue: files are written to the real disk until the
// chosen fault strikes a file that hits() picks.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/DiskFileWriter.h"

namespace bresk::test {

enum class DiskFault {
    None,
    WriteProtected,  // the file cannot be created
    FullAfter,       // bytesLeft bytes fit, then writing fails
    FlushFails,      // everything is written but cannot be flushed
    Corrupts,        // the disk silently stores a different first byte
};

class FaultyFileWriter : public FileWriter {
public:
    DiskFault fault = DiskFault::None;
    std::uint64_t bytesLeft = 0;
    std::function<bool(const std::filesystem::path&)> hits = [](const auto&) { return true; };
    // Runs before each file is created, e.g. to pull the device out.
    std::function<void(const std::filesystem::path&)> onCreate;
    std::vector<std::filesystem::path> created;

    std::unique_ptr<WrittenFile> create(const std::filesystem::path& path) override {
        if (onCreate) {
            onCreate(path);
        }
        created.push_back(path);
        const bool struck = fault != DiskFault::None && hits(path);
        if (struck && fault == DiskFault::WriteProtected) {
            return nullptr;
        }
        std::unique_ptr<WrittenFile> file = disk_.create(path);
        if (!file || !struck) {
            return file;
        }
        return std::make_unique<FaultyFile>(std::move(file), fault, bytesLeft);
    }

private:
    class FaultyFile : public WrittenFile {
    public:
        FaultyFile(std::unique_ptr<WrittenFile> file, DiskFault fault, std::uint64_t bytesLeft)
            : file_(std::move(file)), fault_(fault), bytesLeft_(bytesLeft) {}

        bool append(std::string_view bytes) override {
            if (fault_ == DiskFault::FullAfter && bytes.size() > bytesLeft_) {
                file_->append(bytes.substr(0, bytesLeft_));
                bytesLeft_ = 0;
                return false;
            }
            bytesLeft_ -= fault_ == DiskFault::FullAfter ? bytes.size() : 0;
            if (fault_ == DiskFault::Corrupts && !corrupted_ && !bytes.empty()) {
                corrupted_ = true;
                std::string changed(bytes);
                changed[0] = static_cast<char>(changed[0] ^ 0x5A);
                return file_->append(changed);
            }
            return file_->append(bytes);
        }
        bool commit() override { return file_->commit() && fault_ != DiskFault::FlushFails; }

    private:
        std::unique_ptr<WrittenFile> file_;
        DiskFault fault_;
        std::uint64_t bytesLeft_;
        bool corrupted_ = false;
    };

    DiskFileWriter disk_;
};

}  // namespace bresk::test
