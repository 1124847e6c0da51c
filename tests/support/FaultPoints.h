#pragma once
// Fault injection at every step of a command: the command is run once
// through a disk layer that counts its operations, then once more for each
// operation with that one failing. The caller checks the command's own
// answer; this walks the points and checks the files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "devfiles/BackupObjects.h"
#include "device/CommitRecord.h"
#include "device/CommitRecovery.h"
#include "device/DeviceIoError.h"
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

// The settings file, which names the other files: never new without them.
inline constexpr char kSettingsPath[] = "BRS_CNFG/CNFG.TXT";

// Where a fault struck in the recorded run.
struct FaultPoint {
    std::uint64_t operation = 0;    // counted from 1; 0 for the clean run
    std::uint64_t firstRename = 0;  // of the clean run
    std::uint64_t clockRename = 0;  // of the clean run: the clock file's, 0 for none
    std::uint64_t count = 0;        // operations of the clean run
    // The fault changes no device file: it struck before the first rename,
    // or failed that rename.
    bool changesNothing() const { return operation <= firstRename; }
    // The clock file is written only once everything else is.
    bool mayLeaveTheClockFile() const { return clockRename > 0 && operation >= clockRename; }
    std::string what() const { return "fault at " + std::to_string(operation); }
};

// What one run counted.
struct RunCounts {
    std::uint64_t operations = 0;
    std::uint64_t firstRename = 0;
    std::uint64_t clockRename = 0;
};

// ahead: operations counted before the run (of its preparation).
// Whether a renamed file is the backup store's (a content, or a file beside
// the contents' folder) rather than the device's.
inline bool IsBackupStoreFile(const std::filesystem::path& path) {
    std::error_code ec;
    return path.parent_path().parent_path().filename() == kObjectsFolder ||
           std::filesystem::is_directory(path.parent_path() / kObjectsFolder, ec);
}

inline RunCounts CountsOf(const FaultyFileWriter& writer, std::uint64_t ahead = 0) {
    RunCounts counts{writer.operations - ahead, 0, 0};
    for (const auto& [operation, target] : writer.renamedAt) {
        if (operation > ahead && !IsBackupStoreFile(target)) {
            counts.firstRename = counts.firstRename == 0 ? operation - ahead : counts.firstRename;
            if (EqualsIgnoringCase(PathUtf8(target.filename()), "DATATIME.TXT")) {
                counts.clockRename = operation - ahead;
            }
        }
    }
    return counts;
}

// Runs run(point) for the clean run (operation 0) and then once per
// operation that run counted, with that one failing (run sets the writer's
// failOperation from the point, on a fresh device); prints how many fault
// points were tried under name and returns that count. renames: whether
// the clean run renames files (the checks of a run that only removes
// leftovers expect none).
inline std::uint64_t TryEveryFaultPoint(const std::string& name,
                                        const std::function<RunCounts(const FaultPoint&)>& run,
                                        bool renames = true) {
    const RunCounts clean = run({});
    EXPECT_EQ(clean.firstRename > 0, renames) << name << ": the clean run renames";
    for (std::uint64_t k = 1; k <= clean.operations; ++k) {
        run({k, clean.firstRename, clean.clockRename, clean.operations});
    }
    std::cout << "fault points tried for " << name << ": " << clean.operations << std::endl;
    return clean.operations;
}

inline bool IsLeftover(const std::string& path) {
    const std::string name = PathUtf8(std::filesystem::path(path).filename());
    return IsTemporaryName(name) || IsCommitRecordName(name);
}

// Checks the device files now under root: each holds its bytes of before
// or of after, none of the program's own files is left, nothing the device
// had is gone but what the command removes once the settings file is new,
// and the settings file is new only with every file it names.
inline void ExpectOldOrNewFiles(const DiskFiles& now, const DiskFiles& before,
                                const DiskFiles& after, const std::string& what) {
    const auto holds = [](const DiskFiles& files, const std::string& path, const std::string& b) {
        return files.contains(path) && files.at(path) == b;
    };
    for (const auto& [path, bytes] : now) {
        EXPECT_TRUE(holds(before, path, bytes) || holds(after, path, bytes))
            << what << ": " << path << " is neither old nor new";
        EXPECT_FALSE(IsLeftover(path)) << what << ": " << path << " is left";
    }
    // A file the command removes (one a restore undoes) goes only after
    // the new settings file is in place.
    const bool newSettings =
        after.contains(kSettingsPath) && holds(now, kSettingsPath, after.at(kSettingsPath));
    for (const auto& [path, bytes] : before) {
        EXPECT_TRUE(now.contains(path) || (newSettings && !after.contains(path)))
            << what << ": " << path << " is gone";
    }
    if (newSettings && !holds(before, kSettingsPath, after.at(kSettingsPath))) {
        for (const auto& [path, bytes] : after) {
            // The settings file's own folder holds the clock file and the
            // radio list, which it does not name.
            const bool named = !path.starts_with("BRS_CNFG/");
            EXPECT_TRUE(!named || holds(before, path, bytes) || holds(now, path, bytes))
                << what << ": the new settings file with the old " << path;
        }
    }
}

// Checks after a failed run, as the next start or command finds the
// device once it has finished or told apart what the run cut short: each
// file old or new (ExpectOldOrNewFiles), all of them old when the fault
// changed nothing.
inline void ExpectOldOrNew(const std::filesystem::path& root, const DiskFiles& before,
                           const DiskFiles& after, const FaultPoint& point) {
    DiskFileWriter disk;
    try {
        RecoverCommits(DeviceFolders(PathUtf8(root)), disk);
    } catch (const DeviceIoError& error) {
        ADD_FAILURE() << point.what() << ": the next start fails: " << error.what();
    }
    const DiskFiles now = FilesUnder(root);
    ExpectOldOrNewFiles(now, before, after, point.what());
    if (point.changesNothing()) {
        EXPECT_TRUE(now == before) << point.what() << " changes nothing";
    }
}

}  // namespace bresk::test
