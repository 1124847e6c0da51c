#pragma once
// A disk that fails on cue: files are written to the real disk until the
// chosen fault strikes a file that hits() picks, or until the operation
// numbered failOperation fails. Every operation is counted, so that a
// recorded run can be repeated with each of its operations failing in turn.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/ForwardingFileWriter.h"

namespace bresk::test {

enum class DiskFault {
    None,
    WriteProtected,  // the file cannot be created
    FullAfter,       // bytesLeft bytes fit, then writing fails
    FlushFails,      // everything is written but cannot be flushed (on commit
                     // or by a flush of the file)
    Corrupts,        // the disk silently stores a different first byte
};

class FaultyFileWriter : public ForwardingFileWriter {
public:
    DiskFault fault = DiskFault::None;
    std::uint64_t bytesLeft = 0;
    std::function<bool(const std::filesystem::path&)> hits = [](const auto&) { return true; };
    // Runs before each file is created, e.g. to pull the device out.
    std::function<void(const std::filesystem::path&)> onCreate;
    std::vector<std::filesystem::path> created;
    // Operations so far: create, write, flush or close, open and read (for the
    // read-back or plainly), rename, remove, file and folder flush, folder
    // creation, listing, look-up and lock, each one.
    std::uint64_t operations = 0;
    // The operation that fails (counted from 1), 0 for none.
    std::uint64_t failOperation = 0;
    // Runs before each operation with its number, e.g. to end the process.
    std::function<void(std::uint64_t)> onOperation;
    // So many creates find their name taken, as by another program.
    int takenNames = 0;
    // The number of the first rename, 0 before it.
    std::uint64_t firstRename = 0;
    // The rename that fails, counted from 1 among the renames; 0 for none.
    int failRename = 0;
    int renames = 0;
    // Each rename's operation number and target.
    std::vector<std::pair<std::uint64_t, std::filesystem::path>> renamedAt;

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
        std::unique_ptr<WrittenFile> file = ForwardingFileWriter::createNew(path, error);
        if (!file) {
            return nullptr;
        }
        if (struck && fault == DiskFault::FlushFails) {
            unflushable_.insert(path);
        }
        return std::make_unique<FaultyFile>(*this, std::move(file),
                                            struck ? fault : DiskFault::None, bytesLeft);
    }
    std::unique_ptr<ReadableFile> openReadBack(const std::filesystem::path& path,
                                               std::error_code& error) override {
        return opened(ForwardingFileWriter::openReadBack(path, error), error);
    }
    std::unique_ptr<ReadableFile> openRead(const std::filesystem::path& path,
                                           std::error_code& error) override {
        return opened(ForwardingFileWriter::openRead(path, error), error);
    }
    std::error_code rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override {
        const bool failing = next() || ++renames == failRename;
        firstRename = firstRename == 0 ? operations : firstRename;
        renamedAt.emplace_back(operations, to);
        return failing ? std::make_error_code(std::errc::device_or_resource_busy)
                       : ForwardingFileWriter::rename(from, to);
    }
    std::error_code remove(const std::filesystem::path& path) override {
        return next() ? ioError() : ForwardingFileWriter::remove(path);
    }
    std::error_code syncFile(const std::filesystem::path& path) override {
        // The layer lets go of the file a rename replaced even when this fails.
        const bool failing = next() || unflushable_.contains(path);
        const std::error_code ec = ForwardingFileWriter::syncFile(path);
        return failing ? ioError() : ec;
    }
    std::error_code syncFolder(const std::filesystem::path& folder) override {
        return next() ? ioError() : ForwardingFileWriter::syncFolder(folder);
    }
    std::error_code createFolder(const std::filesystem::path& path) override {
        return next() ? ioError() : ForwardingFileWriter::createFolder(path);
    }
    std::vector<FolderEntry> list(const std::filesystem::path& folder,
                                  std::error_code& error) override {
        if (next()) {
            error = ioError();
            return {};
        }
        return ForwardingFileWriter::list(folder, error);
    }
    std::filesystem::file_type status(const std::filesystem::path& path,
                                      std::error_code& error) override {
        if (next()) {
            error = ioError();
            return std::filesystem::file_type::none;
        }
        return ForwardingFileWriter::status(path, error);
    }
    std::unique_ptr<DeviceLock> lockDevice(const std::string& deviceRoot,
                                           std::error_code& error) override {
        if (next()) {
            error = ioError();
            return nullptr;
        }
        return ForwardingFileWriter::lockDevice(deviceRoot, error);
    }

private:
    // The files a FlushFails fault struck, which no flush makes durable.
    std::set<std::filesystem::path> unflushable_;

    static std::error_code ioError() { return std::make_error_code(std::errc::io_error); }

    // Counts the opening of a file to read, which fails with error when it
    // is the one to fail.
    std::unique_ptr<ReadableFile> opened(std::unique_ptr<ReadableFile> file,
                                         std::error_code& error) {
        if (next()) {
            error = ioError();
            return nullptr;
        }
        return file ? std::make_unique<FaultyReadBack>(*this, std::move(file)) : nullptr;
    }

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
        bool close() override {
            const bool failing = owner_.next();
            return file_->close() && !failing;
        }

    private:
        FaultyFileWriter& owner_;
        std::unique_ptr<WrittenFile> file_;
        DiskFault fault_;
        std::uint64_t bytesLeft_;
        bool corrupted_ = false;
    };

    class FaultyReadBack : public ReadableFile {
    public:
        FaultyReadBack(FaultyFileWriter& owner, std::unique_ptr<ReadableFile> file)
            : owner_(owner), file_(std::move(file)) {}
        std::optional<std::size_t> read(char* buffer, std::size_t size) override {
            if (owner_.next()) {
                return std::nullopt;
            }
            return file_->read(buffer, size);
        }

    private:
        FaultyFileWriter& owner_;
        std::unique_ptr<ReadableFile> file_;
    };
};

}  // namespace bresk::test
