#include "device/DiskFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "device/DevicePath.h"

namespace bresk {

namespace {

#ifdef _WIN32

std::error_code lastError() {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
        return std::make_error_code(std::errc::file_exists);
    }
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (code == ERROR_DIRECTORY) {
        return std::make_error_code(std::errc::not_a_directory);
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
    bool close() override { return file_.close(); }

private:
    HandleFile file_;
};

// Reads past the system's cache: FILE_FLAG_NO_BUFFERING takes reads of
// whole sectors into sector-aligned memory only, so the file is read in
// blocks of a size every sector size divides, into page-aligned memory
// (VirtualAlloc), and handed out from there.
class DiskReadBack final : public ReadableFile {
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

// A plain read through the system's cache.
class DiskReader final : public ReadableFile {
public:
    explicit DiskReader(HANDLE handle) : file_(handle) {}

    std::optional<std::size_t> read(char* buffer, std::size_t size) override {
        std::size_t given = 0;
        while (given < size) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - given, 1u << 30));
            DWORD got = 0;
            if (!ReadFile(file_.handle(), buffer + given, chunk, &got, nullptr)) {
                return std::nullopt;
            }
            if (got == 0) {
                break;
            }
            given += got;
        }
        return given;
    }

private:
    HandleFile file_;
};

std::filesystem::file_type typeOf(DWORD attributes) {
    // A link or junction is never followed: it is no file of the device.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        return std::filesystem::file_type::symlink;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? std::filesystem::file_type::directory
                                                   : std::filesystem::file_type::regular;
}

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

    // Each block written is sent on to the disk at once, so that the disk
    // writes while the next block is made and the flush waits less.
    bool append(std::string_view bytes) override {
        const off_t start = written_;
        while (!bytes.empty()) {
            const ssize_t written = ::write(file_.fd(), bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
            written_ += written;
        }
        sync_file_range(file_.fd(), start, written_ - start, SYNC_FILE_RANGE_WRITE);
        return true;
    }
    // fsync makes the data durable before the device is ejected or its
    // cable pulled.
    bool commit() override {
        const bool flushed = fsync(file_.fd()) == 0;
        return file_.close() && flushed;
    }
    bool close() override { return file_.close(); }

private:
    Descriptor file_;
    off_t written_ = 0;
};

// Reads a file to its end (POSIX reads may return fewer bytes than asked).
class DiskReader final : public ReadableFile {
public:
    explicit DiskReader(int fd) : file_(fd) {}

    int fd() const { return file_.fd(); }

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
struct DiskFileWriter::HeldFiles {};
#else
struct DiskFileWriter::HeldFiles {
    std::mutex mutex;
    std::map<std::filesystem::path, std::unique_ptr<Descriptor> > files;
};
#endif

DiskFileWriter::DiskFileWriter() : held_(std::make_unique<HeldFiles>()) {}

DiskFileWriter::~DiskFileWriter() = default;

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

std::unique_ptr<ReadableFile> DiskFileWriter::openReadBack(const std::filesystem::path& path,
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

std::unique_ptr<ReadableFile> DiskFileWriter::openRead(const std::filesystem::path& path,
                                                       std::error_code& error) {
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastError();
        return nullptr;
    }
    error.clear();
    return std::make_unique<DiskReader>(handle);
}

namespace {

// A target another program holds open without sharing its deletion (a
// player playing it) refuses to be replaced with ERROR_ACCESS_DENIED, as a
// file the user may not change does. Opening it for deletion tells the two
// apart: a held file gives ERROR_SHARING_VIOLATION.
std::error_code renameError(const std::filesystem::path& target) {
    const std::error_code error = lastError();
    if (error.value() != ERROR_ACCESS_DENIED || error.category() != std::system_category()) {
        return error;
    }
    HandleFile probe(CreateFileW(target.c_str(), DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (probe.handle() == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
        return {ERROR_SHARING_VIOLATION, std::system_category()};
    }
    return error;
}

}  // namespace

// MOVEFILE_WRITE_THROUGH returns only once the move is on the disk; the
// renamed file is flushed after it all the same (syncFile).
std::error_code DiskFileWriter::rename(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return renameError(to);
    }
    return {};
}

namespace {

// A link or junction is removed through a handle of its own
// (FILE_FLAG_OPEN_REPARSE_POINT), which Windows opens on the link itself.
// Wine 8 opens what a link leads to even so, and removes that by the
// link's name with DeleteFileW and RemoveDirectoryW alike: the handle's
// attributes tell, and such a link is left.
std::error_code removeLink(const std::filesystem::path& path) {
    HandleFile link(
        CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (link.handle() == INVALID_HANDLE_VALUE) {
        return lastError();
    }
    FILE_ATTRIBUTE_TAG_INFO opened{};
    if (!GetFileInformationByHandleEx(link.handle(), FileAttributeTagInfo, &opened,
                                      sizeof opened)) {
        return lastError();
    }
    if (!(opened.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return std::make_error_code(std::errc::operation_not_permitted);
    }
    FILE_DISPOSITION_INFO removal{TRUE};
    if (!SetFileInformationByHandle(link.handle(), FileDispositionInfo, &removal, sizeof removal)) {
        return lastError();
    }
    return link.close() ? std::error_code() : lastError();
}

}  // namespace

std::error_code DiskFileWriter::remove(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return removeLink(path);
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return RemoveDirectoryW(path.c_str()) ? std::error_code() : lastError();
    }
    return DeleteFileW(path.c_str()) ? std::error_code() : lastError();
}

// FlushFileBuffers needs a handle with write access; the file is shared
// with readers, since a player may hold it open.
std::error_code DiskFileWriter::syncFile(const std::filesystem::path& path) {
    HandleFile file(CreateFileW(path.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.handle() == INVALID_HANDLE_VALUE) {
        return lastError();
    }
    if (!FlushFileBuffers(file.handle())) {
        return lastError();
    }
    return file.close() ? std::error_code() : lastError();
}

// Windows flushes a whole volume only for an administrator: each file is
// flushed by itself.
std::vector<std::error_code> DiskFileWriter::syncFiles(
    const std::vector<std::filesystem::path>& paths) {
    return FileWriter::syncFiles(paths);
}

// Windows flushes no folder by a handle of its own; a folder's entries are
// written with the moves (MOVEFILE_WRITE_THROUGH) and the flushes of its
// files, and removals by the system's lazy writer.
std::error_code DiskFileWriter::syncFolder(const std::filesystem::path&) {
    return {};
}

std::error_code DiskFileWriter::createFolder(const std::filesystem::path& path) {
    return CreateDirectoryW(path.c_str(), nullptr) ? std::error_code() : lastError();
}

// FindFirstFileW tells links and junctions by their attributes, which the
// standard library of mingw follows instead.
std::vector<FolderEntry> DiskFileWriter::list(const std::filesystem::path& folder,
                                              std::error_code& error) {
    error.clear();
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        // A drive's root folder holds no "." and "..": empty, it finds nothing.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            error = lastError();
        }
        return entries;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            entries.push_back(
                {PathUtf8(std::filesystem::path(name)), typeOf(found.dwFileAttributes)});
        }
    } while (FindNextFileW(search, &found));
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        error = lastError();
    }
    FindClose(search);
    return entries;
}

std::filesystem::file_type DiskFileWriter::status(const std::filesystem::path& path,
                                                  std::error_code& error) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = lastError();
        if (error == std::errc::no_such_file_or_directory) {
            error.clear();
            return std::filesystem::file_type::not_found;
        }
        return std::filesystem::file_type::none;
    }
    error.clear();
    return typeOf(attributes);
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

namespace {

std::unique_ptr<DiskReader> openReader(const std::filesystem::path& path, std::error_code& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = lastError();
        return nullptr;
    }
    error.clear();
    return std::make_unique<DiskReader>(fd);
}

}  // namespace

// A flushed file's pages are clean: dropping them makes the read-back read
// the disk rather than the cache.
std::unique_ptr<ReadableFile> DiskFileWriter::openReadBack(const std::filesystem::path& path,
                                                           std::error_code& error) {
    std::unique_ptr<DiskReader> file = openReader(path, error);
    if (file) {
        posix_fadvise(file->fd(), 0, 0, POSIX_FADV_DONTNEED);
    }
    return file;
}

std::unique_ptr<ReadableFile> DiskFileWriter::openRead(const std::filesystem::path& path,
                                                       std::error_code& error) {
    return openReader(path, error);
}

// The file at to, if any, stays open until to is flushed: a FAT disk would
// otherwise free its clusters while the target's entry still names them.
std::error_code DiskFileWriter::rename(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
    auto replaced = std::make_unique<Descriptor>(::open(to.c_str(), O_RDONLY | O_CLOEXEC));
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return lastError();
    }
    if (replaced->fd() >= 0) {
        const std::lock_guard guard(held_->mutex);
        held_->files[to] = std::move(replaced);
    }
    return {};
}

// remove() unlinks a file or link (never what it points to) and removes
// an empty folder.
std::error_code DiskFileWriter::remove(const std::filesystem::path& path) {
    return std::remove(path.c_str()) == 0 ? std::error_code() : lastError();
}

// On a FAT disk fsync writes the file's directory entry with it, and the
// FAT; after a rename that entry holds the file's new start and size.
// The file a rename replaced at path is let go afterwards, flushed or not.
std::error_code DiskFileWriter::syncFile(const std::filesystem::path& path) {
    std::error_code result;
    {
        Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.fd() < 0 || fsync(file.fd()) != 0) {
            result = lastError();
        }
    }
    release(path);
    return result;
}

// syncfs writes every dirty file of a disk with its directory entry, and
// the FAT, as fsync of each would (each file's writeback error is reported
// to it, being seen by nobody else); an fsync of one of them then flushes
// the disk's own cache, once for all.
std::vector<std::error_code> DiskFileWriter::syncFiles(
    const std::vector<std::filesystem::path>& paths) {
    std::vector<std::error_code> errors(paths.size());
    std::map<dev_t, std::vector<std::size_t> > disks;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        struct stat info {};
        if (::stat(paths[i].c_str(), &info) != 0) {
            errors[i] = lastError();
        } else {
            disks[info.st_dev].push_back(i);
        }
    }
    for (const auto& [disk, files] : disks) {
        Descriptor file(::open(paths[files.front()].c_str(), O_RDONLY | O_CLOEXEC));
        if (file.fd() < 0 || syncfs(file.fd()) != 0 || fsync(file.fd()) != 0) {
            const std::error_code ec = lastError();
            for (const std::size_t i : files) {
                errors[i] = ec;
            }
        }
    }
    for (const std::filesystem::path& path : paths) {
        release(path);
    }
    return errors;
}

void DiskFileWriter::release(const std::filesystem::path& path) {
    const std::lock_guard guard(held_->mutex);
    held_->files.erase(path);
}

// The creations and removals of names are durable once their folder is
// flushed. A file system that cannot flush a folder (EINVAL) writes its
// folders through by itself.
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

std::error_code DiskFileWriter::createFolder(const std::filesystem::path& path) {
    return ::mkdir(path.c_str(), 0777) == 0 ? std::error_code() : lastError();
}

std::vector<FolderEntry> DiskFileWriter::list(const std::filesystem::path& folder,
                                              std::error_code& error) {
    std::vector<FolderEntry> entries;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        entries.push_back({PathUtf8(it->path().filename()), it->symlink_status(typeError).type()});
    }
    return entries;
}

std::filesystem::file_type DiskFileWriter::status(const std::filesystem::path& path,
                                                  std::error_code& error) {
    const std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
    if (type == std::filesystem::file_type::not_found) {
        error.clear();
    }
    return type;
}

#endif

std::unique_ptr<DeviceLock> DiskFileWriter::lockDevice(const std::string& deviceRoot,
                                                       std::error_code& error) {
    return LockDevice(deviceRoot, error);
}

}  // namespace bresk
