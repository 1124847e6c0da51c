#pragma once
// How the backups of a device are named in the user's data folder: one
// folder per device, named from the serial number in its status file, and
// in it one folder per backup, named from the PC's local time so that the
// names sort by age.

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>

#include "device/LocalClock.h"

namespace bresk {

// The folder of the devices whose serial number cannot be read.
inline constexpr char kNoSerialFolder[] = "без-номера";
// A device's folder name is cut to this many characters.
inline constexpr std::size_t kMaxSerialFolderLength = 64;

// The serial number as the status row shows it (StatusSerialText), or its
// value as written when that cannot be read; empty without a status file
// or a "NUM=" line.
std::string SerialFromStatus(const std::optional<std::string>& statusText);

// The folder name of a device's backups. The serial comes from the
// device's own file, so it is treated as hostile: [0-9A-Za-z._-] are kept,
// every other byte becomes '_', a dot at its end '_', a name Windows keeps
// for a device ("CON", "com1.x") gets a leading '_', and it is cut to
// kMaxSerialFolderLength. A serial without a letter or digit ("", "..")
// gives kNoSerialFolder.
std::string SerialFolderName(const std::string& serial);

// The device a backup folder name stands for, in a box: "прибора SN
// 576D48396220", or "прибора без серийного номера" for kNoSerialFolder.
std::string DeviceOfBackupsText(const std::string& folderName);

// When a backup was made: the local time, and n > 1 for the n-th backup
// made within the same second.
struct BackupStamp {
    LocalDateTime time;
    int n = 1;

    auto operator<=>(const BackupStamp& other) const {
        const auto key = [](const BackupStamp& s) {
            const LocalDateTime& t = s.time;
            return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, s.n);
        };
        return key(*this) <=> key(other);
    }
    bool operator==(const BackupStamp& other) const { return (*this <=> other) == 0; }
};

// "YYYY-MM-DD_HH-MM-SS", followed by "-n" when n > 1.
std::string BackupFolderName(const BackupStamp& stamp);

// The stamp of a folder name BackupFolderName gives; nullopt for any other
// name (a backup left unfinished, a folder the user made).
std::optional<BackupStamp> ParseBackupFolderName(const std::string& name);

// "16.12.2026 14:05:09", followed by " (n)" when n > 1.
std::string BackupTimeText(const BackupStamp& stamp);

}  // namespace bresk
