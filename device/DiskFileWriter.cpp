#include "device/DiskFileWriter.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace bresk {

namespace {

std::FILE* openForWriting(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

// The one place that makes written data durable before the device is
// ejected or its cable pulled: FlushFileBuffers on Windows (through
// _commit), fsync elsewhere.
bool flushToDisk(std::FILE* file) {
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    const int descriptor = fileno(file);
    if (fsync(descriptor) != 0) {
        return false;
    }
    // The pages are clean now; dropping them makes reading the file back
    // read the disk rather than the cache.
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    return true;
#endif
}

class DiskFile final : public WrittenFile {
public:
    explicit DiskFile(std::FILE* file) : file_(file) {}
    ~DiskFile() override {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    bool append(std::string_view bytes) override {
        return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    }
    bool commit() override {
        const bool flushed = std::fflush(file_) == 0 && flushToDisk(file_);
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return flushed && closed;
    }

private:
    std::FILE* file_;
};

}  // namespace

std::unique_ptr<WrittenFile> DiskFileWriter::create(const std::filesystem::path& path) {
    std::FILE* file = openForWriting(path);
    if (file == nullptr) {
        return nullptr;
    }
    // Callers hand over whole blocks; a second buffer would only copy them.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return std::make_unique<DiskFile>(file);
}

}  // namespace bresk
