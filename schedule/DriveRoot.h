#pragma once
// Drive roots as the system names them: "E:\" on Windows, a mount point with
// a trailing "/" on Linux and in the simulated system. Every decision about
// a drive root and every folder built under one is made here, so the rest
// of the schedule code works on both.

#include <filesystem>
#include <string>

namespace bresk {

// Whether name is a drive root: a letter, ":" and "\" ("F:\"), or an
// absolute path ending in "/" ("/media/user/CARD/").
bool IsDriveRoot(const std::string& name);

// The Windows drive string of a drive letter: "F" gives "F:\".
std::string LetterDriveString(char letter);

// The text of folder relative under root, ending in the system's separator
// ("E:\BRS_EVNT\", "/media/user/E/BRS_EVNT/"); an existing folder is found
// without regard to letter case. Empty when root is empty, so that nothing
// is ever placed relative to the program's working folder.
std::string FolderText(const std::string& root, const std::string& relative);

// The path of a scheduled file: folder (a FolderText or a drive root, or
// empty for the bare file name) followed by the file cell's text, matched
// without regard to letter case. Throws DeviceIoError for a file text that
// would leave the folder.
std::filesystem::path ScheduledFilePath(const std::string& folder, const std::string& fileName);

// Whether the scheduled file is in folder. Never throws: an empty folder
// and a file text that would leave the folder name no file there.
bool ScheduledFileExists(const std::string& folder, const std::string& fileName);

}  // namespace bresk
