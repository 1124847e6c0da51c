#include "device/StagedFiles.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <utility>

#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/IoErrorText.h"
#include "device/TemporaryFiles.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

// Names taken by other runs of the program (or left by a killed one) are
// passed over; this many tries find a free one among 65536.
constexpr int kNameTries = 64;

// Different in every run, and never the same twice within one.
unsigned nextTemporaryNumber() {
    static std::atomic<unsigned> next{std::random_device{}()};
    return next.fetch_add(1);
}

DeviceIoError cannotWrite(const fs::path& target) {
    return DeviceIoError("Не удалось записать файл " + PathUtf8(target) +
                         " (нет папки, диск защищён от записи или заполнен).");
}

// A folder in the target's place would refuse only the rename, after other
// files were replaced; it is refused while nothing has changed yet.
void checkTargetIsAFile(const fs::path& target) {
    std::error_code ec;
    const fs::file_type type = fs::status(target, ec).type();
    if (type == fs::file_type::directory) {
        throw DeviceIoError("Не удалось записать файл " + PathUtf8(target) + " (" +
                            IoErrorText(std::make_error_code(std::errc::is_a_directory)) + ").");
    }
}

// The temporary file of a staging under way, open for writing until
// committed, and removed unless kept: closed first, since Windows removes
// no file that is open.
class PendingTemporary {
public:
    PendingTemporary(FileWriter& files, fs::path path, std::unique_ptr<WrittenFile> file)
        : files_(files), path_(std::move(path)), file_(std::move(file)) {}
    ~PendingTemporary() {
        file_.reset();
        if (!path_.empty()) {
            files_.remove(path_);
        }
    }
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;

    const fs::path& path() const { return path_; }
    WrittenFile& file() { return *file_; }
    // Flushes and closes the file; false when either fails.
    bool commit() {
        const bool committed = file_->commit();
        file_.reset();
        return committed;
    }
    fs::path keep() { return std::exchange(path_, {}); }

private:
    FileWriter& files_;
    fs::path path_;
    std::unique_ptr<WrittenFile> file_;
};

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

}  // namespace

StagedFiles::StagedFiles(FileWriter& files) : files_(files) {}

StagedFiles::~StagedFiles() {
    abort();
}

void StagedFiles::stage(const fs::path& target, std::string_view bytes) {
    stageFrom(
        target,
        [bytes] {
            return [bytes](char* buffer, std::size_t size) mutable {
                const std::size_t count = std::min(size, bytes.size());
                std::memcpy(buffer, bytes.data(), count);
                bytes.remove_prefix(count);
                return count;
            };
        },
        CopyOptions{});
}

void StagedFiles::stageCopy(const fs::path& target, const fs::path& source,
                            const CopyOptions& options) {
    const std::string unwritten = "; файл " + PathUtf8(target) + " не записан.";
    const auto open = [&]() -> BlockSource {
        auto in = std::make_shared<std::ifstream>(source, std::ios::binary);
        if (!*in) {
            std::error_code ec;
            throw DeviceIoError(fs::exists(source, ec)
                                    ? "Не удалось прочитать файл " + PathUtf8(source) + unwritten
                                    : "Файл " + PathUtf8(source) + " не существует" + unwritten);
        }
        return [in, source, unwritten](char* buffer, std::size_t size) {
            in->read(buffer, static_cast<std::streamsize>(size));
            if (in->bad()) {
                throw DeviceIoError("Не удалось прочитать файл " + PathUtf8(source) + unwritten);
            }
            return static_cast<std::size_t>(in->gcount());
        };
    };
    stageFrom(target, open, options);
}

// source() opens the bytes meant for target afresh on each call: once to
// write them, once more to compare them with what the disk gives back.
void StagedFiles::stageFrom(const fs::path& target, const std::function<BlockSource()>& source,
                            const CopyOptions& options) {
    checkTargetIsAFile(target);
    if (!meant_) {
        meant_ = std::make_unique_for_overwrite<char[]>(kCopyBlockBytes);
        actual_ = std::make_unique_for_overwrite<char[]>(kCopyBlockBytes);
    }
    std::uint64_t handled = 0;
    const auto count = [&](std::size_t bytes) {
        handled += bytes;
        if (options.onBytes) {
            options.onBytes(handled);
        }
    };
    const BlockSource meant = source();
    fs::path temporaryPath;
    std::unique_ptr<WrittenFile> file = createTemporary(target, temporaryPath);
    PendingTemporary temporary(files_, temporaryPath, std::move(file));
    for (std::size_t size; (size = meant(meant_.get(), kCopyBlockBytes)) > 0;) {
        if (!temporary.file().append({meant_.get(), size})) {
            throw cannotWrite(target);
        }
        count(size);
    }
    if (!temporary.commit()) {
        throw cannotWrite(target);
    }
    if (options.readBack && !readsBackAs(temporary.path(), source(), count)) {
        throw DeviceIoError("Файл " + PathUtf8(target) +
                            " записан с ошибкой: прочитанное с диска не совпадает с записанным.");
    }
    staged_.push_back({temporary.keep(), target});
}

std::unique_ptr<WrittenFile> StagedFiles::createTemporary(const fs::path& target,
                                                          fs::path& temporary) {
    for (int i = 0; i < kNameTries; ++i) {
        temporary = target.parent_path() / TemporaryName(nextTemporaryNumber());
        std::error_code ec;
        if (std::unique_ptr<WrittenFile> file = files_.createNew(temporary, ec)) {
            return file;
        }
        if (ec != std::errc::file_exists) {
            break;
        }
    }
    throw cannotWrite(target);
}

// Whether the disk gives back exactly what expected gives, block by block;
// a file that cannot be read back counts as different.
bool StagedFiles::readsBackAs(const fs::path& temporary, const BlockSource& expected,
                              const std::function<void(std::size_t)>& count) {
    std::error_code ec;
    const std::unique_ptr<ReadBackFile> file = files_.openReadBack(temporary, ec);
    if (!file) {
        return false;
    }
    for (std::size_t size; (size = expected(meant_.get(), kCopyBlockBytes)) > 0;) {
        const std::optional<std::size_t> got = file->read(actual_.get(), size);
        if (got != size || std::memcmp(meant_.get(), actual_.get(), size) != 0) {
            return false;
        }
        count(size);
    }
    char extra = 0;
    return file->read(&extra, 1) == std::size_t{0};
}

void StagedFiles::commit() {
    std::set<fs::path> folders;
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        const std::error_code ec = files_.rename(staged_[i].temporary, staged_[i].target);
        if (ec) {
            std::string text = "Не удалось заменить файл " + PathUtf8(staged_[i].target) + " (" +
                               IoErrorText(ec) + "). " + renamedReport(i);
            staged_.erase(staged_.begin(), staged_.begin() + static_cast<std::ptrdiff_t>(i));
            for (const std::string& line : abort()) {
                text += "\r\n" + line;
            }
            throw DeviceIoError(text);
        }
        folders.insert(staged_[i].target.parent_path());
    }
    staged_.clear();
    for (const fs::path& folder : folders) {
        if (const std::error_code ec = files_.syncFolder(folder)) {
            throw DeviceIoError("Не удалось сбросить на диск папку " + PathUtf8(folder) + " (" +
                                IoErrorText(ec) +
                                "): новые файлы могут пропасть при отключении прибора.");
        }
    }
}

// Which targets the first renamed renames made new, and which stay old.
std::string StagedFiles::renamedReport(std::size_t renamed) const {
    if (renamed == 0) {
        return kFilesUnchanged;
    }
    std::vector<std::string> fresh;
    std::vector<std::string> old;
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        (i < renamed ? fresh : old).push_back(PathUtf8(staged_[i].target));
    }
    return "Заменены новыми: " + joined(fresh) + ". Остались прежними: " + joined(old) + ".";
}

std::vector<std::string> StagedFiles::abort() {
    std::vector<std::string> left;
    for (const Staged& file : staged_) {
        // A temporary file already gone (the disk pulled out) is no failure.
        const std::error_code ec = files_.remove(file.temporary);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            left.push_back("Не удалось удалить временный файл " + PathUtf8(file.temporary) + " (" +
                           IoErrorText(ec) + ").");
        }
    }
    staged_.clear();
    return left;
}

}  // namespace bresk
