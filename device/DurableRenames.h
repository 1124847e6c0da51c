#pragma once
// The renames that put staged files in place, in an order a pulled cable
// or a power cut cannot undo on a FAT disk. A FAT file's directory entry
// holds its start cluster and size, and nothing counts the entries that
// name a cluster. When a rename replaces a file, the driver marks the
// staged name removed in its folder but writes the target's entry, with
// the new start and size, only when the renamed file is flushed; the
// replaced file's clusters are freed when its last open handle goes.
// Flushing the file first would leave two entries naming the same clusters
// until the folder is flushed (a cut there makes removing either of them
// free the other's clusters); flushing the folder first, while the
// replaced file is freed, would leave the target naming freed clusters.
// So the replaced file is held open across the rename (the file-system
// layer does it), the folder is flushed (the staged name is gone, the
// target still names its old, intact clusters), then the renamed file (the
// target names the new ones), and only then is the old file let go. A cut
// at any point leaves each target old or new, never half.
//
// All files but the last are renamed and made durable first; the last
// (the settings file, which names the others) only after them.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "device/DeviceIoError.h"
#include "device/FileWriter.h"

namespace bresk {

// What RemoveDurably did.
struct RemovalReport {
    std::vector<std::string> removed;   // the files removed
    std::vector<std::string> failures;  // one line per file or folder that failed
};

// Removes the files at targets (a target where nothing is: nothing to do)
// so that a cut never leaves a name over freed clusters: each is renamed to
// an unused temporary name in its folder, the folders are flushed (the
// name is gone, its clusters still held), then the temporary files are
// removed and the folders flushed again. A temporary file a cut leaves is
// removed at the next start.
RemovalReport RemoveDurably(FileWriter& files, const std::vector<std::filesystem::path>& targets);

// The line a failure report ends with when no device file was changed.
inline constexpr char kFilesUnchanged[] = "Файлы прибора не изменены.";

struct StagedRename {
    std::filesystem::path temporary;
    std::filesystem::path target;
};

// A rename or flush that failed amid RenameDurably, or a commit that
// stopped before its first rename.
class RenameStopped : public DeviceIoError {
public:
    RenameStopped(const std::string& message, std::size_t renamed)
        : DeviceIoError(message), renamed(renamed) {}
    std::size_t renamed;  // how many of the files are in place
};

// Renames the temporaries over their targets in order, in two groups: all
// but the last, then the last. Each group is renamed, then its folders are
// flushed, then its files. Throws RenameStopped at the first failure, once
// the files renamed so far are flushed as far as they can be: the message
// names the file or folder and says which targets are new and which old.
void RenameDurably(FileWriter& files, const std::vector<StagedRename>& renames);

// "Заменены новыми: <the first renamed targets>. Остались прежними: <the
// rest>."; empty when none was renamed (the caller knows what that means:
// its files unchanged).
std::string RenamedReport(const std::vector<StagedRename>& renames, std::size_t renamed);

}  // namespace bresk
