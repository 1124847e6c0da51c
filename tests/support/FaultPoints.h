#pragma once
// Fault injection at every step of a command: the command is run once
// through a disk layer that counts its operations, then once more for each
// operation with that one failing. What a device must look like after each
// run is checked by the caller; this walks the points and compares files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "device/DevicePath.h"
#include "device/TemporaryFiles.h"
#include "device/TextLines.h"
#include "tests/support/FaultyFileWriter.h"

namespace bresk::test {

// Every file under a root: its path relative to the root, and its bytes.
using DiskFiles = std::map<std::string, std::string>;

inline DiskFiles FilesUnder(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    DiskFiles files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), root).generic_string()] = ReadTextFile(entry.path());
        }
    }
    return files;
}

// Where a fault struck in the recorded run.
struct FaultPoint {
    std::uint64_t operation = 0;    // counted from 1; 0 for the clean run
    std::uint64_t firstRename = 0;  // of the clean run
    std::uint64_t count = 0;        // operations of the clean run
    // The last operation flushes the folder of the clock file, which is
    // then on the disk but maybe not durable; every other fault leaves none.
    bool mayLeaveTheClockFile() const { return operation == count; }
    bool beforeRenames() const { return operation < firstRename; }
};

// What one run counted.
struct RunCounts {
    std::uint64_t operations = 0;
    std::uint64_t firstRename = 0;
};

inline RunCounts CountsOf(const FaultyFileWriter& writer) {
    return {writer.operations, writer.firstRename};
}

// Runs run(point) for the clean run (operation 0) and then once per
// operation that run counted, with that one failing (run sets the writer's
// failOperation from the point, on a fresh device); prints how many fault
// points were tried under name and returns that count.
inline std::uint64_t TryEveryFaultPoint(const std::string& name,
                                        const std::function<RunCounts(const FaultPoint&)>& run) {
    const RunCounts clean = run({});
    EXPECT_GT(clean.firstRename, 0u) << name << ": the clean run renames";
    for (std::uint64_t k = 1; k <= clean.operations; ++k) {
        run({k, clean.firstRename, clean.operations});
    }
    std::cout << "fault points tried for " << name << ": " << clean.operations << std::endl;
    return clean.operations;
}

// Checks after a failed run: each file under root holds its bytes of
// before or of after, all those of before when the fault struck before the
// first rename, and no temporary file is left.
inline void ExpectOldOrNew(const std::filesystem::path& root, const DiskFiles& before,
                           const DiskFiles& after, const FaultPoint& point) {
    const DiskFiles now = FilesUnder(root);
    for (const auto& [path, bytes] : now) {
        const bool old = before.contains(path) && before.at(path) == bytes;
        const bool fresh = after.contains(path) && after.at(path) == bytes;
        EXPECT_TRUE(old || fresh) << "fault at " << point.operation << ": " << path;
        EXPECT_FALSE(IsTemporaryName(PathUtf8(std::filesystem::path(path).filename())))
            << "fault at " << point.operation << ": " << path << " left";
    }
    for (const auto& [path, bytes] : before) {
        EXPECT_TRUE(now.contains(path))
            << "fault at " << point.operation << ": " << path << " is gone";
    }
    if (point.beforeRenames()) {
        EXPECT_EQ(now, before) << "fault at " << point.operation << " is before every rename";
    }
}

}  // namespace bresk::test
