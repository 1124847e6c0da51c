#include "device/DeviceLock.h"

#include <cstdio>
#include <filesystem>
#include <functional>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "device/DevicePath.h"

namespace bresk {

namespace {

// The device's name among locks: its root folder, letter case ignored as
// Windows ignores it.
std::string lockName(const std::string& deviceRoot) {
    const std::string folded = FoldAsciiCase(deviceRoot);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(std::hash<std::string>{}(folded)));
    return std::string("bresk5-device-") + hex;
}

#ifdef _WIN32

class MutexLock final : public DeviceLock {
public:
    explicit MutexLock(HANDLE handle) : handle_(handle) {}
    ~MutexLock() override { CloseHandle(handle_); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    HANDLE handle_;
};

#else

class FileLock final : public DeviceLock {
public:
    explicit FileLock(int fd) : fd_(fd) {}
    ~FileLock() override { ::close(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

#endif

}  // namespace

#ifdef _WIN32

// A named mutex of the user's session: the object lives while a program
// holds a handle to it, so the first to make it holds the lock.
std::unique_ptr<DeviceLock> TryLockDevice(const std::string& deviceRoot) {
    const std::wstring name = Utf8Path("Local\\" + lockName(deviceRoot)).wstring();
    const HANDLE handle = CreateMutexW(nullptr, FALSE, name.c_str());
    if (handle == nullptr) {
        return std::make_unique<DeviceLock>();
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(handle);
        return nullptr;
    }
    return std::make_unique<MutexLock>(handle);
}

#else

// flock belongs to the open file: a second open, in this program or
// another, cannot take it until the first is closed.
std::unique_ptr<DeviceLock> TryLockDevice(const std::string& deviceRoot) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    const std::filesystem::path path =
        (ec ? std::filesystem::path("/tmp") : folder) / (lockName(deviceRoot) + ".lock");
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return std::make_unique<DeviceLock>();
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileLock>(fd);
}

#endif

}  // namespace bresk
