#pragma once
// What the backup store must hold after a command: one whole backup of the
// device files it replaced, with their bytes of before, or none at all
// (and then no change of the device); never an unfinished file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "devfiles/DeviceBackup.h"
#include "device/DiskFileWriter.h"
#include "tests/support/FaultPoints.h"

namespace bresk::test {

// The backups of the device at deviceRoot in store, newest first.
inline std::vector<DeviceBackupEntry> BackupsOf(const std::filesystem::path& store,
                                                const std::string& deviceRoot) {
    DiskFileWriter files;
    return ListBackups(DeviceBackupFolder(PathUtf8(store), deviceRoot), files);
}

// The device files a backup keeps (its manifest's path), each under its
// device path with '/' between the names, with the bytes of its content.
inline DiskFiles BackedUpFiles(const std::filesystem::path& backup) {
    DiskFileWriter disk;
    DiskFiles files;
    for (const ManifestFile& file : ReadBackup(backup, true, disk).files) {
        std::string path = file.path;
        std::replace(path.begin(), path.end(), '\\', '/');
        files[path] = ReadTextFile(ObjectPath(backup.parent_path(), file.sha256));
    }
    return files;
}

// The names in a device's backup folder other than the contents' folder
// and the mark: each a backup's manifest.
inline std::size_t StoreEntries(const std::filesystem::path& folder) {
    std::error_code ec;
    std::size_t entries = 0;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path name = it->path().filename();
        entries += name == kManifestsMark || name == kObjectsFolder ? 0 : 1;
    }
    return entries;
}

// Checks that store holds at most one backup of the device, whole, each of
// its files holding the bytes before gives that path, and nothing else;
// returns whether there is one.
inline bool ExpectWholeBackupOrNone(const std::filesystem::path& store,
                                    const std::string& deviceRoot, const DiskFiles& before,
                                    const std::string& what) {
    const std::filesystem::path folder = DeviceBackupFolder(PathUtf8(store), deviceRoot);
    const std::vector<DeviceBackupEntry> backups = BackupsOf(store, deviceRoot);
    EXPECT_EQ(StoreEntries(folder), backups.size()) << what << ": nothing but whole backups";
    EXPECT_LE(backups.size(), 1u) << what;
    if (backups.empty()) {
        return false;
    }
    EXPECT_EQ(backups[0].damage, "") << what;
    for (const auto& [path, bytes] : BackedUpFiles(backups[0].path)) {
        EXPECT_TRUE(before.contains(path) && before.at(path) == bytes)
            << what << ": " << path << " holds its bytes of before";
    }
    return true;
}

}  // namespace bresk::test
