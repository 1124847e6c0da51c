#include "device/DiskFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace bresk {

namespace {

#ifdef _WIN32

std::error_code lastError() {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
        return std::make_error_code(std::errc::file_exists);
    }
    return {static_cast<int>(code), std::system_category()};
}

class HandleFile {
public:
    explicit HandleFile(HANDLE handle) : handle_(handle) {}
    ~HandleFile() { close(); }
    HandleFile(const HandleFile&) = delete;
    HandleFile& operator=(const HandleFile&) = delete;

    HANDLE handle() const { return handle_; }
    bool close() {
        const bool closed = handle_ == INVALID_HANDLE_VALUE || CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

class DiskFile final : public WrittenFile {
public:
    explicit DiskFile(HANDLE handle) : file_(handle) {}

    bool append(std::string_view bytes) override {
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            if (!WriteFile(file_.handle(), bytes.data(), chunk, &written, nullptr) ||
                written == 0) {
                return false;
            }
            bytes.remove_prefix(written);
        }
        return true;
    }
    // FlushFileBuffers makes the data durable before the device is ejected
    // or its cable pulled.
    bool commit() override {
        const bool flushed = FlushFileBuffers(file_.handle()) != 0;
        return file_.close() && flushed;
    }

private:
    HandleFile file_;
};

// Reads past the system's cache: FILE_FLAG_NO_BUFFERING takes reads of
// whole sectors into sector-aligned memory only, so the file is read in
// blocks of a size every sector size divides, into page-aligned memory
// (VirtualAlloc), and handed out from there.
class DiskReadBack final : public ReadBackFile {
public:
    static constexpr DWORD kBlock = 1u << 20;

    explicit DiskReadBack(HANDLE handle)
        : file_(handle),
          block_(static_cast<char*>(
              VirtualAlloc(nullptr, kBlock, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}
    ~DiskReadBack() override {
        if (block_ != nullptr) {
            VirtualFree(block_, 0, MEM_RELEASE);
        }
    }
    DiskReadBack(const DiskReadBack&) = delete;
    DiskReadBack& operator=(const DiskReadBack&) = delete;

    std::optional<std::size_t> read(char* buffer, std::size_t size) override {
        if (block_ == nullptr) {
            return std::nullopt;
        }
        std::size_t given = 0;
        while (given < size) {
            if (next_ == filled_) {
                if (atEnd_) {
                    break;
                }
                DWORD got = 0;
                if (!ReadFile(file_.handle(), block_, kBlock, &got, nullptr)) {
                    return std::nullopt;
                }
                next_ = 0;
                filled_ = got;
                atEnd_ = got < kBlock;
                continue;
            }
            const std::size_t count = std::min(size - given, filled_ - next_);
            std::memcpy(buffer + given, block_ + next_, count);
            next_ += count;
            given += count;
        }
        return given;
    }

private:
    HandleFile file_;
    char* block_;
    std::size_t next_ = 0;
    std::size_t filled_ = 0;
    bool atEnd_ = false;
};

#else

std::error_code lastError() {
    return {errno, std::generic_category()};
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd() const { return fd_; }
    bool close() {
        const bool closed = fd_ < 0 || ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }

private:
    int fd_;
};

class DiskFile final : public WrittenFile {
public:
    explicit DiskFile(int fd) : file_(fd) {}

    bool append(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t written = ::write(file_.fd(), bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }
    // fsync makes the data durable before the device is ejected or its
    // cable pulled; the pages are clean then, and dropping them makes the
    // read-back read the disk rather than the cache.
    bool commit() override {
        const bool flushed = fsync(file_.fd()) == 0;
        if (flushed) {
            posix_fadvise(file_.fd(), 0, 0, POSIX_FADV_DONTNEED);
        }
        return file_.close() && flushed;
    }

private:
    Descriptor file_;
};

class DiskReadBack final : public ReadBackFile {
public:
    explicit DiskReadBack(int fd) : file_(fd) {}

    std::optional<std::size_t> read(char* buffer, std::size_t size) override {
        std::size_t given = 0;
        while (given < size) {
            const ssize_t got = ::read(file_.fd(), buffer + given, size - given);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return std::nullopt;
            }
            if (got == 0) {
                break;
            }
            given += static_cast<std::size_t>(got);
        }
        return given;
    }

private:
    Descriptor file_;
};

#endif

}  // namespace

#ifdef _WIN32

std::unique_ptr<WrittenFile> DiskFileWriter::createNew(const std::filesystem::path& path,
                                                       std::error_code& error) {
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastError();
        return nullptr;
    }
    error.clear();
    return std::make_unique<DiskFile>(handle);
}

std::unique_ptr<ReadBackFile> DiskFileWriter::openReadBack(const std::filesystem::path& path,
                                                           std::error_code& error) {
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastError();
        return nullptr;
    }
    error.clear();
    return std::make_unique<DiskReadBack>(handle);
}

// MOVEFILE_WRITE_THROUGH returns only once the move is on the disk, so the
// folder needs no flush of its own.
std::error_code DiskFileWriter::rename(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return lastError();
    }
    return {};
}

std::error_code DiskFileWriter::remove(const std::filesystem::path& path) {
    return DeleteFileW(path.c_str()) ? std::error_code() : lastError();
}

std::error_code DiskFileWriter::syncFolder(const std::filesystem::path&) {
    return {};
}

#else

std::unique_ptr<WrittenFile> DiskFileWriter::createNew(const std::filesystem::path& path,
                                                       std::error_code& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = lastError();
        return nullptr;
    }
    error.clear();
    return std::make_unique<DiskFile>(fd);
}

std::unique_ptr<ReadBackFile> DiskFileWriter::openReadBack(const std::filesystem::path& path,
                                                           std::error_code& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = lastError();
        return nullptr;
    }
    error.clear();
    return std::make_unique<DiskReadBack>(fd);
}

std::error_code DiskFileWriter::rename(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

std::error_code DiskFileWriter::remove(const std::filesystem::path& path) {
    return ::unlink(path.c_str()) == 0 ? std::error_code() : lastError();
}

// A rename is durable once its folder is flushed. A file system that cannot
// flush a folder (EINVAL) writes its folders through by itself.
std::error_code DiskFileWriter::syncFolder(const std::filesystem::path& folder) {
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd() < 0) {
        return lastError();
    }
    if (fsync(dir.fd()) != 0 && errno != EINVAL) {
        return lastError();
    }
    return {};
}

#endif

}  // namespace bresk
