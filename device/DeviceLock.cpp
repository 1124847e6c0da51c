#include "device/DeviceLock.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <functional>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "device/DevicePath.h"
#include "device/IoErrorText.h"

namespace bresk {

namespace {

#ifdef _WIN32

// The device's name among locks: its root folder, letter case ignored as
// Windows ignores it. Drive letters of removable disks are the same in
// every session.
std::wstring lockName(const std::string& deviceRoot) {
    char hex[17];
    std::snprintf(
        hex, sizeof hex, "%016llx",
        static_cast<unsigned long long>(std::hash<std::string>{}(FoldAsciiCase(deviceRoot))));
    return Utf8Path(std::string("Global\\bresk5-device-") + hex).wstring();
}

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

class FolderLock final : public DeviceLock {
public:
    explicit FolderLock(int fd) : fd_(fd) {}
    ~FolderLock() override { ::close(fd_); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

#endif

}  // namespace

#ifdef _WIN32

// A named mutex of the global namespace, seen by every session and user:
// it lives while a program holds a handle to it, so the first to make it
// holds the lock. Another user's mutex cannot be opened with the default
// rights, which says as plainly that it is held.
std::unique_ptr<DeviceLock> LockDevice(const std::string& deviceRoot, std::error_code& error) {
    const HANDLE handle = CreateMutexW(nullptr, FALSE, lockName(deviceRoot).c_str());
    const DWORD code = GetLastError();
    if (handle == nullptr) {
        error = code == ERROR_ACCESS_DENIED
                    ? std::make_error_code(std::errc::device_or_resource_busy)
                    : std::error_code(static_cast<int>(code), std::system_category());
        return nullptr;
    }
    if (code == ERROR_ALREADY_EXISTS) {
        CloseHandle(handle);
        error = std::make_error_code(std::errc::device_or_resource_busy);
        return nullptr;
    }
    error.clear();
    return std::make_unique<MutexLock>(handle);
}

#else

// flock on the device's root folder, opened for reading as every user may:
// it belongs to the open file, so a second open, in this program or
// another, cannot take it until the first is closed; it goes with the
// disk, whatever its mount point is called.
std::unique_ptr<DeviceLock> LockDevice(const std::string& deviceRoot, std::error_code& error) {
    const int fd = ::open(Utf8Path(deviceRoot).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error.assign(errno, std::generic_category());
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? std::make_error_code(std::errc::device_or_resource_busy)
                                     : std::error_code(errno, std::generic_category());
        ::close(fd);
        return nullptr;
    }
    error.clear();
    return std::make_unique<FolderLock>(fd);
}

#endif

std::string DeviceLockFailure(const std::string& deviceRoot, std::error_code error) {
    if (error == std::errc::device_or_resource_busy) {
        return kDeviceBusy;
    }
    return "Не удалось занять прибор " + deviceRoot + " для записи (" + IoErrorText(error) + ").";
}

}  // namespace bresk
