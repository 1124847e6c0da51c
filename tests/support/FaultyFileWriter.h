#pragma once
// A disk that fails on cue: files are written to the real disk until the
// chosen fault strikes a file that hits() picks, or until the operation
// numbered failOperation fails. Every operation is counted, so that a
// recorded run can be repeated with each of its operations failing in turn.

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
    // Operations so far: create, write, flush, open and read for the
    // read-back, rename, remove, folder sync, each one.
    std::uint64_t operations = 0;
    // The operation that fails (counted from 1), 0 for none.
    std::uint64_t failOperation = 0;
    // Runs before each operation with its number, e.g. to end the process.
    std::function<void(std::uint64_t)> onOperation;
    // So many creates find their name taken, as by another program.
    int takenNames = 0;
    // The number of the first rename, 0 before it.
    std::uint64_t firstRename = 0;

    std::unique_ptr<WrittenFile> createNew(const std::filesystem::path& path,
                                           std::error_code& error) override {
        if (onCreate) {
            onCreate(path);
        }
        created.push_back(path);
        const bool struck = fault != DiskFault::None && hits(path);
        if (takenNames > 0) {
            --takenNames;
            error = std::make_error_code(std::errc::file_exists);
            return nullptr;
        }
        if (next() || (struck && fault == DiskFault::WriteProtected)) {
            error = std::make_error_code(std::errc::read_only_file_system);
            return nullptr;
        }
        std::unique_ptr<WrittenFile> file = disk_.createNew(path, error);
        if (!file) {
            return nullptr;
        }
        return std::make_unique<FaultyFile>(*this, std::move(file),
                                            struck ? fault : DiskFault::None, bytesLeft);
    }
    std::unique_ptr<ReadBackFile> openReadBack(const std::filesystem::path& path,
                                               std::error_code& error) override {
        if (next()) {
            error = std::make_error_code(std::errc::io_error);
            return nullptr;
        }
        std::unique_ptr<ReadBackFile> file = disk_.openReadBack(path, error);
        return file ? std::make_unique<FaultyReadBack>(*this, std::move(file)) : nullptr;
    }
    std::error_code rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override {
        const bool failing = next();
        firstRename = firstRename == 0 ? operations : firstRename;
        return failing ? std::make_error_code(std::errc::device_or_resource_busy)
                       : disk_.rename(from, to);
    }
    std::error_code remove(const std::filesystem::path& path) override {
        return next() ? std::make_error_code(std::errc::io_error) : disk_.remove(path);
    }
    std::error_code syncFolder(const std::filesystem::path& folder) override {
        return next() ? std::make_error_code(std::errc::io_error) : disk_.syncFolder(folder);
    }

private:
    // Counts an operation; true when it is the one to fail.
    bool next() {
        ++operations;
        if (onOperation) {
            onOperation(operations);
        }
        return operations == failOperation;
    }

    class FaultyFile : public WrittenFile {
    public:
        FaultyFile(FaultyFileWriter& owner, std::unique_ptr<WrittenFile> file, DiskFault fault,
                   std::uint64_t bytesLeft)
            : owner_(owner), file_(std::move(file)), fault_(fault), bytesLeft_(bytesLeft) {}

        bool append(std::string_view bytes) override {
            if (owner_.next()) {
                file_->append(bytes.substr(0, bytes.size() / 2));
                return false;
            }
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
        bool commit() override {
            const bool failing = owner_.next();
            return file_->commit() && fault_ != DiskFault::FlushFails && !failing;
        }

    private:
        FaultyFileWriter& owner_;
        std::unique_ptr<WrittenFile> file_;
        DiskFault fault_;
        std::uint64_t bytesLeft_;
        bool corrupted_ = false;
    };

    class FaultyReadBack : public ReadBackFile {
    public:
        FaultyReadBack(FaultyFileWriter& owner, std::unique_ptr<ReadBackFile> file)
            : owner_(owner), file_(std::move(file)) {}
        std::optional<std::size_t> read(char* buffer, std::size_t size) override {
            if (owner_.next()) {
                return std::nullopt;
            }
            return file_->read(buffer, size);
        }

    private:
        FaultyFileWriter& owner_;
        std::unique_ptr<ReadBackFile> file_;
    };

    DiskFileWriter disk_;
};

}  // namespace bresk::test
