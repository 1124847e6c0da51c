#include "device/FileReplace.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>

#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/DiskFileWriter.h"
#include "device/IoErrorText.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

// Fills a buffer with the next bytes meant for the file and returns how
// many; 0 at the end.
using BlockSource = std::function<std::size_t(char* buffer, std::size_t size)>;
using BlockCount = std::function<void(std::size_t bytes)>;

// A short 8.3-style name, so that the temporary file is valid on any FAT disk.
fs::path temporaryBeside(const fs::path& target) {
    return target.parent_path() / "~BRSTMP.$$$";
}

// The temporary file, removed on every path unless renamed over its target.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const fs::path& path() const { return path_; }
    void renameOver(const fs::path& target) {
        std::error_code ec;
        fs::rename(path_, target, ec);
        if (ec) {
            throw DeviceIoError("Не удалось заменить файл " + PathUtf8(target) + " (" +
                                IoErrorText(ec) + ").");
        }
        path_.clear();
    }

private:
    fs::path path_;
};

DeviceIoError cannotWrite(const fs::path& target) {
    return DeviceIoError("Не удалось записать файл " + PathUtf8(target) +
                         " (нет папки, диск защищён от записи или заполнен).");
}

// Where blocks are read into: what is meant, and what the disk gives back.
struct Blocks {
    char* meant;
    char* actual;
    std::size_t size;
};

BlockSource bytesSource(std::string_view bytes) {
    return [bytes](char* buffer, std::size_t size) mutable {
        const std::size_t count = std::min(size, bytes.size());
        std::memcpy(buffer, bytes.data(), count);
        bytes.remove_prefix(count);
        return count;
    };
}

// A source that cannot be read leaves target unwritten; the message says both.
BlockSource fileSource(const fs::path& source, const fs::path& target) {
    const std::string unwritten = "; файл " + PathUtf8(target) + " не записан.";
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
}

void writeAll(WrittenFile& file, const BlockSource& source, const Blocks& blocks,
              const fs::path& target, const BlockCount& count) {
    for (std::size_t size; (size = source(blocks.meant, blocks.size)) > 0;) {
        if (!file.append({blocks.meant, size})) {
            throw cannotWrite(target);
        }
        count(size);
    }
    if (!file.commit()) {
        throw cannotWrite(target);
    }
}

// Whether the file holds exactly what expected gives, block by block.
bool readsBackAs(const fs::path& file, const BlockSource& expected, const Blocks& blocks,
                 const BlockCount& count) {
    std::ifstream in(file, std::ios::binary);
    for (std::size_t size = 1; in && size > 0;) {
        size = expected(blocks.meant, blocks.size);
        in.read(blocks.actual, static_cast<std::streamsize>(size));
        if (static_cast<std::size_t>(in.gcount()) != size ||
            std::memcmp(blocks.meant, blocks.actual, size) != 0) {
            return false;
        }
        count(size);
    }
    return in && in.peek() == std::ifstream::traits_type::eof();
}

// source() opens the bytes meant for target afresh on each call: once to
// write them, once more to compare them with what the disk gives back.
void replaceFrom(const fs::path& target, FileWriter& writer,
                 const std::function<BlockSource()>& source, const CopyOptions& options,
                 const Blocks& blocks) {
    std::uint64_t handled = 0;
    const BlockCount count = [&](std::size_t bytes) {
        handled += bytes;
        if (options.onBytes) {
            options.onBytes(handled);
        }
    };
    const BlockSource meant = source();
    TemporaryFile temporary(temporaryBeside(target));
    std::unique_ptr<WrittenFile> file = writer.create(temporary.path());
    if (!file) {
        throw cannotWrite(target);
    }
    writeAll(*file, meant, blocks, target, count);
    file.reset();
    if (options.readBack && !readsBackAs(temporary.path(), source(), blocks, count)) {
        throw DeviceIoError("Файл " + PathUtf8(target) +
                            " записан с ошибкой: прочитанное с диска не совпадает с записанным.");
    }
    temporary.renameOver(target);
}

std::unique_ptr<char[]> newBlock(std::size_t size) {
    return std::make_unique_for_overwrite<char[]>(size);
}

}  // namespace

void ReplaceFileContent(const fs::path& target, std::string_view bytes) {
    DiskFileWriter disk;
    ReplaceFileContent(target, bytes, disk);
}

void ReplaceFileContent(const fs::path& target, std::string_view bytes, FileWriter& writer) {
    const std::size_t size = std::clamp<std::size_t>(bytes.size(), 1, kCopyBlockBytes);
    const std::unique_ptr<char[]> meant = newBlock(size);
    const std::unique_ptr<char[]> actual = newBlock(size);
    replaceFrom(target, writer, [bytes] { return bytesSource(bytes); }, CopyOptions{},
                {meant.get(), actual.get(), size});
}

FileCopier::FileCopier(FileWriter& writer)
    : writer_(writer), meant_(newBlock(kCopyBlockBytes)), actual_(newBlock(kCopyBlockBytes)) {}

void FileCopier::replace(const fs::path& target, const fs::path& source,
                         const CopyOptions& options) {
    replaceFrom(target, writer_, [&] { return fileSource(source, target); }, options,
                {meant_.get(), actual_.get(), kCopyBlockBytes});
}

}  // namespace bresk
