#pragma once
// A configuration profile: the window's whole configuration in one file a
// user can keep or send, to set up other devices alike. It holds the
// settings the controls show and the schedule, as the settings file's own
// text, and copies of the chosen source files.
//
// Entries of the container (devfiles/ProfileContainer.h):
//   settings.txt  the settings file as a save would write it
//   sources.txt   which entry each source editor and schedule row chose:
//                 "UserMsg=", "UserMsg1=", "UserMsg2=", "TestMsg=",
//                 "FirmWare=", "Row<N>=" (N = 1..rows) + entry name + ";",
//                 one a line; a source not chosen has no line
//   the source files, each under a plain file name

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "devfiles/ProfileContainer.h"
#include "devfiles/SaveRequest.h"
#include "devfiles/SettingsRecord.h"
#include "schedule/ScheduleRow.h"

namespace bresk {

inline constexpr char kProfileFilter[] = "Профиль Бреск 5|*.bresk5profile";
inline constexpr char kProfileExtension[] = ".bresk5profile";

// What a profile sets up: the source texts are full paths on the PC (or
// empty), in the schedule rows' source column and in sources.
struct ProfileConfig {
    SettingsControls controls;
    std::vector<ScheduleRow> schedule;
    MessageSources sources;

    bool operator==(const ProfileConfig&) const = default;
};

// A source file's bytes by its full path; throws DeviceIoError naming it.
using SourceReader = std::function<std::string(const std::string& path)>;

// The bytes of a file on the PC (a profile or a source for one); throws
// ProfileError when it is larger than limit, DeviceIoError naming it when
// it cannot be read.
std::string ReadFileUpTo(const std::filesystem::path& path, std::uint64_t limit);

// The profile's bytes: each distinct source read once and stored under its
// own file name (made unique and plain where needed). resetSv is written
// into settings.txt as a save would. Throws SettingsFormatError for a
// schedule row a save could not write, ProfileError for a source too large.
std::string WriteProfile(const ProfileConfig& config, std::int32_t resetSv,
                         const SourceReader& readSource);

// A profile read: the configuration with entry names in place of source
// paths, and the entries those names stand for.
struct ReadProfileResult {
    ProfileConfig config;
    ProfileEntries files;
};

// Reads a profile's bytes with the settings file's own rules; throws
// ProfileError with a Russian reason for a damaged or hostile profile
// (container faults, settings.txt or sources.txt missing or refused, a
// source naming an entry that is not there, an entry nobody names).
ReadProfileResult ReadProfile(const std::string& bytes);

// The path a profile is saved at: path itself when it ends in
// kProfileExtension (any letter case), else path with it added.
std::string ProfilePathWithExtension(const std::string& path);

// A new empty folder under base ("profile-1", "profile-2", ...), base made
// when missing; throws DeviceIoError naming base when none can be made.
std::filesystem::path MakeUnpackFolder(const std::filesystem::path& base);

// Writes the profile's files into folder (which must exist and be empty)
// and returns its configuration with their full paths. Throws
// DeviceIoError when a file cannot be written.
ProfileConfig UnpackProfile(const ReadProfileResult& profile, const std::filesystem::path& folder);

}  // namespace bresk
