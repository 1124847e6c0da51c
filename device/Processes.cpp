/*
 * Asks the operating system about process ids, with one implementation selected at compile time.
 * The table holds no state, so a single shared object serves every caller.
 */
#include "device/Processes.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#include <cerrno>
#include <csignal>
#endif

namespace bresk {

namespace {

class SystemProcessTable : public Processes {
public:
#ifdef _WIN32
    std::uint64_t self() const override {
        return GetCurrentProcessId();
    }
    bool alive(std::uint64_t pid) const override {
        const HANDLE process =
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
        if (!process) {
            // Any other failure, such as denied access, counts as a running process.
            return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
        }
        DWORD code = 0;
        // A process object can outlast its process while someone holds a handle, so opening it
        // proves nothing and the exit code decides.
        const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
        CloseHandle(process);
        return running;
    }
#else
    std::uint64_t self() const override {
        return static_cast<std::uint64_t>(::getpid());
    }
    bool alive(std::uint64_t pid) const override {
        // Tested before the cast: 4294967295 would become pid -1, which addresses every process
        // the caller may signal.
        if (pid == 0 || pid > static_cast<std::uint64_t>(INT32_MAX)) {
            return false;  // no process has it; kill() would mean a group
        }
        // EPERM: it runs, as another user's.
        return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    }
#endif
};

}  // namespace

const Processes& SystemProcesses() {
    static const SystemProcessTable processes;
    return processes;
}

}  // namespace bresk
