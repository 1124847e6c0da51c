#pragma once
// A file-system layer that records what a command does to the disk below a
// root, to replay a power cut at every point of it (FatPersistence.h):
// every creation, write, flush, rename, removal and folder operation that
// succeeded, with paths relative to the root. Reads, look-ups and the lock
// change nothing on the disk and are not recorded; nor is anything outside
// the root (the backups on the PC).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/DevicePath.h"
#include "tests/support/ForwardingFileWriter.h"

namespace bresk::test {

// A relative path as the traces and disk images name it: UTF-8, '/'
// between names.
inline std::string GenericUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

struct FileOp {
    enum class Kind { Create, Append, Commit, Rename, Remove, SyncFile, SyncFolder, CreateFolder };
    Kind kind;
    std::string path;   // relative to the root, '/' between names; "" for the root
    std::string to;     // Rename's target
    std::string bytes;  // Append's bytes
    int file = -1;      // the file Create made, which Append and Commit go to
};

class TracingFileWriter : public ForwardingFileWriter {
public:
    TracingFileWriter(std::filesystem::path root, FileWriter& inner)
        : ForwardingFileWriter(inner), root_(std::move(root)) {}

    std::vector<FileOp> trace;

    std::unique_ptr<WrittenFile> createNew(const std::filesystem::path& path,
                                           std::error_code& error) override {
        std::unique_ptr<WrittenFile> file = ForwardingFileWriter::createNew(path, error);
        const std::optional<std::string> name = relative(path);
        if (!file || !name) {
            return file;
        }
        const int id = files_++;
        trace.push_back({FileOp::Kind::Create, *name, {}, {}, id});
        return std::make_unique<TracedFile>(*this, std::move(file), id);
    }
    std::error_code rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override {
        const std::error_code ec = ForwardingFileWriter::rename(from, to);
        record(ec, FileOp::Kind::Rename, from, relative(to).value_or(""));
        return ec;
    }
    std::error_code remove(const std::filesystem::path& path) override {
        const std::error_code ec = ForwardingFileWriter::remove(path);
        record(ec, FileOp::Kind::Remove, path);
        return ec;
    }
    std::error_code syncFile(const std::filesystem::path& path) override {
        const std::error_code ec = ForwardingFileWriter::syncFile(path);
        record(ec, FileOp::Kind::SyncFile, path);
        return ec;
    }
    std::error_code syncFolder(const std::filesystem::path& folder) override {
        const std::error_code ec = ForwardingFileWriter::syncFolder(folder);
        record(ec, FileOp::Kind::SyncFolder, folder);
        return ec;
    }
    std::error_code createFolder(const std::filesystem::path& path) override {
        const std::error_code ec = ForwardingFileWriter::createFolder(path);
        record(ec, FileOp::Kind::CreateFolder, path);
        return ec;
    }

private:
    class TracedFile : public WrittenFile {
    public:
        TracedFile(TracingFileWriter& owner, std::unique_ptr<WrittenFile> file, int id)
            : owner_(owner), file_(std::move(file)), id_(id) {}
        bool append(std::string_view bytes) override {
            const bool written = file_->append(bytes);
            if (written) {
                owner_.trace.push_back({FileOp::Kind::Append, {}, {}, std::string(bytes), id_});
            }
            return written;
        }
        bool commit() override {
            const bool committed = file_->commit();
            if (committed) {
                owner_.trace.push_back({FileOp::Kind::Commit, {}, {}, {}, id_});
            }
            return committed;
        }
        // Closing makes nothing durable: a later flush of the file does.
        bool close() override { return file_->close(); }

    private:
        TracingFileWriter& owner_;
        std::unique_ptr<WrittenFile> file_;
        int id_;
    };

    // The path below the root, '/' between names; nullopt outside it.
    std::optional<std::string> relative(const std::filesystem::path& path) const {
        const std::filesystem::path rel = path.lexically_relative(root_);
        if (rel.empty() || *rel.begin() == "..") {
            return std::nullopt;
        }
        const std::string text = GenericUtf8(rel);
        return text == "." ? "" : text;
    }

    void record(std::error_code ec, FileOp::Kind kind, const std::filesystem::path& path,
                std::string to = {}) {
        if (const std::optional<std::string> name = relative(path); name && !ec) {
            trace.push_back({kind, *name, std::move(to), {}, -1});
        }
    }

    std::filesystem::path root_;
    int files_ = 0;
};

}  // namespace bresk::test
