#pragma once
// The names of the program's own files on the device's disks. Each file is
// staged under a name of its own, "~BRS" and four hexadecimal digits with
// the extension "$$$" (a valid 8.3 name on any FAT disk), and its commit's
// record gets such a name with the extension "REC"; a name of these
// patterns is never a device file, so files a killed run left behind are
// known.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "device/FileWriter.h"

namespace bresk {

// The temporary name numbered n (its last 16 bits).
std::string TemporaryName(unsigned n);

// Whether name is one of the program's temporary names, in any letter case
// (also the single name "~BRSTMP.$$$" that earlier versions used).
bool IsTemporaryName(const std::string& name);

// A new file in folder under a name(n) that no file has yet, n different
// in every run; made is set to its path. nullptr with error set when none
// can be made.
std::unique_ptr<WrittenFile> CreateNumberedFile(FileWriter& files,
                                                const std::filesystem::path& folder,
                                                std::string (*name)(unsigned),
                                                std::filesystem::path& made,
                                                std::error_code& error);

// A path in folder with a name(n) that nothing has yet, n as above; empty
// with error set when none is found.
std::filesystem::path UnusedNumberedName(FileWriter& files, const std::filesystem::path& folder,
                                         std::string (*name)(unsigned), std::error_code& error);

// Removes the temporary files right inside folder but those in keep. A
// folder that cannot be listed, or a file that cannot be removed, is left
// for the next time: it holds nothing the device reads.
void RemoveTemporaryFiles(const std::filesystem::path& folder, FileWriter& files,
                          const std::set<std::filesystem::path>& keep = {});

}  // namespace bresk
