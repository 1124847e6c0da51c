#pragma once
// The container of a configuration profile: named entries in one file.
//
//   8 bytes   "BRESK5PR"
//   4 bytes   format version, little-endian (kProfileFormatVersion)
//   4 bytes   entry count, little-endian, 1..kMaxProfileEntries
//   per entry 2 bytes name length (1..kMaxEntryNameLength), the name in
//             UTF-8, 8 bytes data length (at most kMaxEntrySize), the data
//
// and nothing after the last entry. Names are plain file names, so that an
// entry unpacked into a folder can only land in that folder.

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace bresk {

inline constexpr std::uint32_t kProfileFormatVersion = 1;
inline constexpr std::size_t kMaxProfileEntries = 64;
inline constexpr std::size_t kMaxEntryNameLength = 100;
inline constexpr std::uint64_t kMaxEntrySize = 128ull * 1024 * 1024;
// A profile file larger than this is not read at all.
inline constexpr std::uint64_t kMaxProfileSize = 512ull * 1024 * 1024;

// A profile that cannot be written or read; the Russian message says why.
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Entries by name; the name order is the order in the file.
using ProfileEntries = std::map<std::string, std::string>;

// Whether Windows keeps name for a device (CON, NUL, COM1...), with any
// extension and in any letter case ("com1.txt").
bool IsWindowsDeviceName(const std::string& name);

// Whether name may name an entry: 1..100 bytes, no path separators, drive
// or stream colons, control characters, characters Windows refuses in file
// names, "..", a trailing dot or space, nor a Windows device name (CON,
// NUL, COM1...). Such a name is refused on reading and never written.
bool IsValidEntryName(const std::string& name);

// Throws ProfileError for an invalid name, a data too large or too many
// entries.
std::string WriteProfileContainer(const ProfileEntries& entries);

// Throws ProfileError for anything but a whole container as written above:
// another magic, another version, a count, name or length out of bounds, a
// name met twice (letter case ignored, as
// Windows does: FoldLetterCase),
// bytes missing or left over.
ProfileEntries ReadProfileContainer(const std::string& bytes);

}  // namespace bresk
