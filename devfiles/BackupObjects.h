#pragma once
// The contents a device's backups keep, each held once in its backup
// folder whatever number of backups name it: the file
// objects/<first two digits>/<SHA-256 of its bytes>. A backup is then its
// manifest (BackupManifest.h), naming the contents by their SHA-256, so
// that backups of an unchanged firmware image take its size once. Every
// change goes through the file layer; a link found in the store is never
// followed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "devfiles/BackupManifest.h"
#include "device/DeviceIoError.h"
#include "device/FileWriter.h"
#include "device/Processes.h"
#include "device/Sha256.h"

namespace bresk {

// The folder of the contents in a device's backup folder.
inline constexpr char kObjectsFolder[] = "objects";

// A backup that is not as it was made; the message says why, in Russian.
class BackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A backup that could not be made, or left a device file out: reason says
// why, in Russian; the message is "Резервная копия не сохранена (<reason>).".
class BackupNotSaved : public DeviceIoError {
public:
    explicit BackupNotSaved(const std::string& reason);
    std::string reason;
};

// The name of a file being written by the process pid: name.<pid>.tmp.
std::string UnfinishedName(const std::string& name, std::uint64_t pid);

struct UnfinishedFile {
    std::string name;  // as it will be named when whole
    std::uint64_t pid = 0;
};

// What an UnfinishedName stands for; nullopt for any other name.
std::optional<UnfinishedFile> ParseUnfinishedName(const std::string& name);

// The path of the content with this SHA-256 (HexDigest) in deviceFolder.
std::filesystem::path ObjectPath(const std::filesystem::path& deviceFolder,
                                 const std::string& sha256);

// The SHA-256 and size of the file at path, read through files; nullopt
// when it cannot be read.
std::optional<ManifestFile> ReadSum(const std::filesystem::path& path, FileWriter& files);

// The bytes of the file at path, read through files; nullopt when it is
// larger than maxBytes or cannot be read.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes,
                                         FileWriter& files);

// Removes folder and everything in it through files; a link in it is
// removed itself, never followed. Returns whether all of it went.
bool RemoveTree(const std::filesystem::path& folder, FileWriter& files);

class BackupObjects {
public:
    BackupObjects(std::filesystem::path deviceFolder, FileWriter& files,
                  const Processes& processes);

    // Makes the contents' folder and the device's folder above it (the
    // store's own may be reached by a link; nothing below it may be one).
    void prepare();

    // Removes the contents put but not settled.
    ~BackupObjects();
    BackupObjects(const BackupObjects&) = delete;
    BackupObjects& operator=(const BackupObjects&) = delete;

    // Keeps the bytes of each source, each read once: passed over when the
    // content is already held (or put) with the same size, else written
    // under a name carrying this process's id, to be settled. Returns each
    // one's size and SHA-256 (path empty), nullopt for one that cannot be
    // read. Throws BackupNotSaved when the store cannot be written.
    std::vector<std::optional<ManifestFile>> putEach(
        const std::vector<std::filesystem::path>& sources);

    // Flushes the contents put since the last settle, all at once (one
    // flush of the disk where the system can), and renames each to its own
    // name. Throws BackupNotSaved when one cannot be.
    void settle();

    // Throws BackupError unless the content of file is held, a plain file
    // of its size (and, with checkSums, its SHA-256).
    void check(const ManifestFile& file, bool checkSums);

    // Removes the contents no SHA-256 of referenced names, the unfinished
    // ones of ended processes, and the folders left empty; links and names
    // of others are left alone. A removal that fails waits for next time.
    void removeUnreferenced(const std::set<std::string>& referenced);

private:
    // A device file read whole, into a buffer kept for the next one.
    struct Whole {
        std::vector<char> buffer;
        std::size_t size = 0;
        std::string_view bytes() const { return {buffer.data(), size}; }
    };

    void makeGroupFolder(const std::filesystem::path& group);
    // Whether source is small enough to be read whole.
    bool fitsWhole(const std::filesystem::path& source) const;
    // Reads source into whole; false when it cannot be read.
    bool readWhole(const std::filesystem::path& source, Whole& whole);
    // Keeps the content of whole, of the SHA-256 digest, unless held.
    ManifestFile keepWhole(const Whole& whole, const Sha256Digest& digest);
    // Keeps a file too large to be read whole: summed while copied.
    std::optional<ManifestFile> putStreamed(const std::filesystem::path& source);
    // Whether the content is held or put already.
    bool kept(const ManifestFile& sum) const;
    // A new name carrying this process's id for a content being put.
    std::filesystem::path unfinishedName();
    // Writes at unfinished what fill appends to the file; fill returns
    // false when its source cannot be read, and then nothing is left.
    // Throws BackupNotSaved when the store cannot be written.
    void writeUnfinished(const std::filesystem::path& unfinished,
                         const std::function<bool(WrittenFile& file, bool& written)>& fill);
    ManifestFile copy(const std::filesystem::path& source, const std::filesystem::path& unfinished);

    std::filesystem::path deviceFolder_;
    FileWriter& files_;
    const Processes& processes_;
    // Contents put, not yet settled, by SHA-256.
    struct Unsettled {
        std::filesystem::path copied;  // the name it was copied to
        std::uint64_t size = 0;
    };
    std::map<std::string, Unsettled> unsettled_;
    int made_ = 0;  // files copied, for their unfinished names
    // One file read whole is summed while the next is read into the other.
    std::array<Whole, 2> whole_;
};

}  // namespace bresk
