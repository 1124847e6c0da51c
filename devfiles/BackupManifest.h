#pragma once
// The manifest every backup holds: in what order it was made, each device
// file it keeps with its size and SHA-256, and the files the command it
// was made for was about to create. A restore trusts a backup only when
// its files match the manifest, and removes the files created since.
//
// The text (SealedText.h), CR LF after every line:
//   BRESK5 BACKUP
//   SEQ<TAB>17
//   F<TAB>size<TAB>sha256<TAB>BRS_CNFG\CNFG.TXT
//   N<TAB>PUO.bin
//   END<TAB>sha256 of every byte before this line

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bresk {

// The manifest's name in a backup's folder: no device file has it.
inline constexpr char kManifestName[] = "backup-manifest.txt";

struct ManifestFile {
    std::string path;  // device path, '\' between the names
    std::uint64_t size = 0;
    std::string sha256;  // HexDigest

    bool operator==(const ManifestFile&) const = default;
};

struct BackupManifest {
    // Larger for a later backup of the same device, whatever the clock said.
    std::uint64_t sequence = 0;
    std::vector<ManifestFile> files;
    std::vector<std::string> created;

    bool operator==(const BackupManifest&) const = default;
};

// Whether path is a device path a backup may name: names joined by '\',
// none empty, "." or "..", none with a drive colon, '/' or a control
// character.
bool IsBackupPath(std::string_view path);

std::string BackupManifestText(const BackupManifest& manifest);

// The manifest the text holds; nullopt when it is not whole, names a path
// IsBackupPath refuses, or names a path twice (letter case aside).
std::optional<BackupManifest> ParseBackupManifest(std::string_view text);

}  // namespace bresk
