#pragma once
// What the backup store must hold after a command: one whole backup of the
// device files it replaced, with their bytes of before, or none at all
// (and then no change of the device); never an unfinished folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devfiles/DeviceBackup.h"
#include "tests/support/FaultPoints.h"

namespace bresk::test {

// The backups of the device at deviceRoot in store, newest first.
inline std::vector<DeviceBackupEntry> BackupsOf(const std::filesystem::path& store,
                                                const std::string& deviceRoot) {
    return ListBackups(DeviceBackupFolder(PathUtf8(store), deviceRoot));
}

// The device files a backup folder holds, its manifest aside.
inline DiskFiles BackedUpFiles(const std::filesystem::path& backup) {
    DiskFiles files = FilesUnder(backup);
    files.erase(kManifestName);
    return files;
}

// Checks that store holds at most one backup of the device, whole, each of
// its files holding the bytes before gives that path, and nothing else;
// returns whether there is one.
inline bool ExpectWholeBackupOrNone(const std::filesystem::path& store,
                                    const std::string& deviceRoot, const DiskFiles& before,
                                    const std::string& what) {
    const std::filesystem::path folder = DeviceBackupFolder(PathUtf8(store), deviceRoot);
    const std::vector<DeviceBackupEntry> backups = ListBackups(folder);
    std::error_code ec;
    std::size_t entries = 0;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        entries += it->path().filename() == kManifestsMark ? 0 : 1;
    }
    EXPECT_EQ(entries, backups.size()) << what << ": nothing but whole backups";
    EXPECT_LE(backups.size(), 1u) << what;
    if (backups.empty()) {
        return false;
    }
    EXPECT_EQ(backups[0].damage, "") << what;
    for (const auto& [path, bytes] : BackedUpFiles(backups[0].folder)) {
        EXPECT_TRUE(before.contains(path) && before.at(path) == bytes)
            << what << ": " << path << " holds its bytes of before";
    }
    return true;
}

}  // namespace bresk::test
