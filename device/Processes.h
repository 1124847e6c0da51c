#pragma once
// Which programs of the PC are running, told by their process ids: a file
// named after its writer's process id is left alone while that process
// lives, and cleared away once it has ended.

#include <cstdint>

namespace bresk {

class Processes {
public:
    virtual ~Processes() = default;
    // This program's process id.
    virtual std::uint64_t self() const = 0;
    // Whether a process with this id runs (one that cannot be asked counts
    // as running).
    virtual bool alive(std::uint64_t pid) const = 0;
};

// The PC's processes: kill(pid, 0) on Linux, OpenProcess on Windows.
const Processes& SystemProcesses();

}  // namespace bresk
