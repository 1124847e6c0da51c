#pragma once
// The persistence model of a FAT disk, against which the power-cut tests
// replay what a command did (FileOpTrace.h): what a flush makes durable,
// and what a cut may leave of what was not flushed.
//
// A FAT disk keeps, for each name, a directory entry in its folder's
// sectors with the file's start cluster and size; the file's bytes in
// clusters; and which clusters are in use in the FAT. Nothing counts the
// entries that name a cluster. The model holds entries naming files (an
// entry is "written" once it has its file's start and size), the files'
// bytes, and which files are freed. On Linux (the vfat driver):
// - a created name, a removed one and the staged name a rename removes
//   change the folder's sectors: durable when the folder is flushed, and
//   a created name also when its file is;
// - the start and size a file gets, and those a rename puts in the
//   target's entry, are written when the file is flushed: until then the
//   target's entry names its old file, and a new entry none (0 bytes);
// - a file's bytes are durable when it is flushed;
// - a file's clusters are freed when its last name is gone and nothing
//   holds it open (the layer holds the file a rename replaced until the
//   target is flushed); the FAT is written by every flush, of a file or a
//   folder;
// - nothing reaches the disk but by a flush. The kernel's own writeback,
//   which could write any sector between two calls, is not modelled: no
//   order of calls could exclude it;
// - a flush writes its sectors in any order, each whole: a cut during it
//   leaves any part of them written.
// On Windows (MoveFileExW with MOVEFILE_WRITE_THROUGH) a rename is durable
// when it returns, but a cut during it may leave the target removed and
// the staged file not yet renamed, since FAT has no atomic replace; no call
// flushes a folder, so removals stay unwritten until the system's lazy
// writer comes; the rest is as on Linux.
//
// A file whose entry names freed clusters reads as garbage ("torn"). Two
// entries naming one file are a cross-link: removing either would free the
// other's clusters, so no state may hold one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "device/DevicePath.h"
#include "device/TextLines.h"
#include "tests/support/FileOpTrace.h"

namespace bresk::test {

// What a disk holds below a root: files by their path ('/' between names)
// and folders.
struct DiskImage {
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    std::vector<std::string> crossLinked;  // names that share their file with another

    bool operator<(const DiskImage& other) const {
        return std::tie(files, folders, crossLinked) <
               std::tie(other.files, other.folders, other.crossLinked);
    }
};

inline DiskImage ImageOf(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    DiskImage image;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = GenericUtf8(fs::relative(entry.path(), root));
        if (entry.is_directory()) {
            image.folders.insert(path);
        } else if (entry.is_regular_file()) {
            image.files[path] = ReadTextFile(entry.path());
        }
    }
    return image;
}

// Makes root hold image and nothing else.
inline void WriteImage(const DiskImage& image, const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(root)) {
        fs::remove_all(entry.path());
    }
    for (const std::string& folder : image.folders) {
        fs::create_directories(root / Utf8Path(folder));
    }
    for (const auto& [path, bytes] : image.files) {
        std::ofstream(root / Utf8Path(path), std::ios::binary) << bytes;
    }
}

enum class FatSystem { Linux, Windows };

class FatPersistence {
public:
    FatPersistence(FatSystem system, const DiskImage& initial) : system_(system) {
        durable_.folders = initial.folders;
        folders_ = initial.folders;
        for (const auto& [path, bytes] : initial.files) {
            const int file = newFile(bytes, true);
            names_[path] = file;
            durable_.entries[path] = {file, true};
            durable_.bytes.insert(file);
        }
    }

    // Every state a cut while op runs can leave on the disk: the state
    // before it, any part of what it flushes, and a half-done replace.
    std::vector<DiskImage> cutsDuring(const FileOp& op) const {
        std::set<DiskImage> images{imageOf(durable_)};
        const std::vector<Effect> flushed = observable(flushedBy(op));
        EXPECT_LE(flushed.size(), 16u) << "a flush of " << op.path << " writes too much at once";
        for (std::uint32_t subset = 1; subset < (1u << std::min<std::size_t>(flushed.size(), 16));
             ++subset) {
            Durable disk = durable_;
            for (std::size_t i = 0; i < flushed.size(); ++i) {
                if (subset & (1u << i)) {
                    applyEffect(disk, flushed[i]);
                }
            }
            images.insert(imageOf(disk));
        }
        if (system_ == FatSystem::Windows && op.kind == FileOp::Kind::Rename &&
            names_.contains(op.to)) {
            Durable disk = durable_;
            disk.entries.erase(op.to);
            images.insert(imageOf(disk));
        }
        return {images.begin(), images.end()};
    }

    void apply(const FileOp& op) {
        const std::vector<Effect> flushed = flushedBy(op);
        for (const Effect& effect : flushed) {
            applyEffect(durable_, effect);
            std::erase_if(pending_, [&](const Effect& e) { return sameEffect(e, effect); });
        }
        switch (op.kind) {
            case FileOp::Kind::Create:
                traced_[op.file] = newFile("", false);
                names_[op.path] = traced_[op.file];
                pending_.push_back({Effect::AddName, op.path, traced_[op.file]});
                break;
            case FileOp::Kind::Append:
                files_[traced_[op.file]].bytes += op.bytes;
                pending_.push_back({Effect::WriteBytes, "", traced_[op.file]});
                break;
            case FileOp::Kind::Rename:
                rename(op.path, op.to);
                break;
            case FileOp::Kind::Remove: {
                const int file = names_.at(op.path);
                names_.erase(op.path);
                pending_.push_back({Effect::RemoveName, op.path, file});
                freeIfUnused(file);
                break;
            }
            case FileOp::Kind::SyncFile:
                if (const auto held = held_.find(op.path); held != held_.end()) {
                    const int file = held->second;
                    held_.erase(held);
                    freeIfUnused(file);
                }
                break;
            case FileOp::Kind::CreateFolder:
                folders_.insert(op.path);
                pending_.push_back({Effect::AddFolder, op.path, -1});
                break;
            case FileOp::Kind::Commit:
            case FileOp::Kind::SyncFolder:
                break;
        }
    }

    DiskImage durableImage() const { return imageOf(durable_); }

private:
    struct File {
        std::string bytes;
        bool original = false;
    };
    struct Entry {
        int file = -1;
        bool written = false;  // holds the file's start and size
    };
    struct Effect {
        enum Kind { AddName, RemoveName, WriteEntry, WriteBytes, Free, AddFolder } kind;
        std::string path;
        int file = -1;
    };
    struct Durable {
        std::map<std::string, Entry> entries;
        std::set<std::string> folders;
        std::set<int> bytes;  // files whose bytes are on the disk
        std::set<int> freed;
    };

    static bool sameEffect(const Effect& a, const Effect& b) {
        const bool entryOf = (a.kind == Effect::AddName || a.kind == Effect::WriteEntry) &&
                             b.kind == Effect::WriteEntry;
        return (a.kind == b.kind || entryOf) && a.path == b.path && a.file == b.file;
    }

    static std::string parentOf(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? "" : path.substr(0, slash);
    }

    int newFile(std::string bytes, bool original) {
        files_.push_back({std::move(bytes), original});
        return static_cast<int>(files_.size()) - 1;
    }

    void rename(const std::string& from, const std::string& to) {
        const int file = names_.at(from);
        const auto replaced = names_.find(to);
        const int old = replaced == names_.end() ? -1 : replaced->second;
        names_.erase(from);
        names_[to] = file;
        if (system_ == FatSystem::Windows) {
            applyEffect(durable_, {Effect::WriteEntry, to, file});
            applyEffect(durable_, {Effect::RemoveName, from, file});
            if (old >= 0 && !named(old)) {
                applyEffect(durable_, {Effect::Free, "", old});
            }
            return;
        }
        pending_.push_back({old >= 0 ? Effect::WriteEntry : Effect::AddName, to, file});
        pending_.push_back({Effect::RemoveName, from, file});
        if (old >= 0) {
            if (const auto held = held_.find(to); held != held_.end()) {
                const int before = held->second;
                held->second = old;
                freeIfUnused(before);
            } else {
                held_[to] = old;
            }
        }
    }

    bool named(int file) const {
        return std::ranges::any_of(names_, [&](const auto& name) { return name.second == file; });
    }

    void freeIfUnused(int file) {
        const bool held =
            std::ranges::any_of(held_, [&](const auto& h) { return h.second == file; });
        if (!named(file) && !held) {
            pending_.push_back({Effect::Free, "", file});
        }
    }

    // The pending effects op makes durable, in the order they were made.
    // A file flush writes the file's bytes, its entry under its present
    // name (with its start and size) and the FAT; a folder flush the names
    // created and removed in it, and the FAT.
    std::vector<Effect> flushedBy(const FileOp& op) const {
        std::vector<Effect> flushed;
        std::optional<std::string> name;
        int file = -1;
        if (op.kind == FileOp::Kind::Commit) {
            file = traced_.at(op.file);
            name = nameOf(file);
        } else if (op.kind == FileOp::Kind::SyncFile) {
            file = names_.at(op.path);
            name = op.path;
        } else if (op.kind != FileOp::Kind::SyncFolder || system_ == FatSystem::Windows) {
            return flushed;
        }
        for (const Effect& effect : pending_) {
            const bool folderChange = effect.kind == Effect::AddName ||
                                      effect.kind == Effect::RemoveName ||
                                      effect.kind == Effect::AddFolder;
            if (effect.kind == Effect::Free ||
                (file >= 0 && effect.kind == Effect::WriteBytes && effect.file == file) ||
                (file < 0 && folderChange && parentOf(effect.path) == op.path)) {
                flushed.push_back(effect);
            }
        }
        if (name) {
            const auto entry = durable_.entries.find(*name);
            if (entry == durable_.entries.end() || entry->second.file != file ||
                !entry->second.written) {
                flushed.push_back({Effect::WriteEntry, *name, file});
            }
        }
        return flushed;
    }

    std::optional<std::string> nameOf(int file) const {
        for (const auto& [path, named] : names_) {
            if (named == file) {
                return path;
            }
        }
        return std::nullopt;
    }

    // Leaves out the effects no state can show: frees of files no entry
    // names, removals of names not on the disk.
    std::vector<Effect> observable(const std::vector<Effect>& effects) const {
        std::vector<Effect> kept;
        for (const Effect& effect : effects) {
            const bool namedOnDisk =
                std::ranges::any_of(durable_.entries,
                                    [&](const auto& e) { return e.second.file == effect.file; }) ||
                std::ranges::any_of(effects, [&](const Effect& e) {
                    return e.file == effect.file &&
                           (e.kind == Effect::AddName || e.kind == Effect::WriteEntry);
                });
            const bool unseen =
                (effect.kind == Effect::Free || effect.kind == Effect::WriteBytes) && !namedOnDisk;
            const bool noSuchName = effect.kind == Effect::RemoveName &&
                                    (!durable_.entries.contains(effect.path) ||
                                     durable_.entries.at(effect.path).file != effect.file);
            if (!unseen && !noSuchName) {
                kept.push_back(effect);
            }
        }
        return kept;
    }

    static void applyEffect(Durable& disk, const Effect& effect) {
        switch (effect.kind) {
            case Effect::AddName:
                if (!disk.entries.contains(effect.path) ||
                    disk.entries.at(effect.path).file != effect.file) {
                    disk.entries[effect.path] = {effect.file, false};
                }
                break;
            case Effect::WriteEntry:
                disk.entries[effect.path] = {effect.file, true};
                break;
            case Effect::RemoveName:
                if (disk.entries.contains(effect.path) &&
                    disk.entries.at(effect.path).file == effect.file) {
                    disk.entries.erase(effect.path);
                }
                break;
            case Effect::WriteBytes:
                disk.bytes.insert(effect.file);
                break;
            case Effect::Free:
                disk.freed.insert(effect.file);
                break;
            case Effect::AddFolder:
                disk.folders.insert(effect.path);
                break;
        }
    }

    DiskImage imageOf(const Durable& disk) const {
        DiskImage image;
        image.folders = disk.folders;
        std::map<int, std::vector<std::string>> namesOf;
        for (const auto& [path, entry] : disk.entries) {
            const std::string parent = parentOf(path);
            if (!parent.empty() && !disk.folders.contains(parent)) {
                continue;  // the folder itself never reached the disk
            }
            const File& file = files_[static_cast<std::size_t>(entry.file)];
            const std::string torn(file.bytes.size(), '\xEE');
            if (!entry.written) {
                image.files[path] = "";
            } else if (disk.freed.contains(entry.file) || !disk.bytes.contains(entry.file)) {
                image.files[path] = torn;
            } else {
                image.files[path] = file.bytes;
            }
            if (entry.written) {
                namesOf[entry.file].push_back(path);  // an unwritten entry names no cluster
            }
        }
        for (const auto& [file, names] : namesOf) {
            if (names.size() > 1) {
                image.crossLinked.insert(image.crossLinked.end(), names.begin(), names.end());
            }
        }
        return image;
    }

    FatSystem system_;
    std::vector<File> files_;
    std::map<int, int> traced_;         // the trace's file numbers
    std::map<std::string, int> names_;  // as the program sees them
    std::set<std::string> folders_;     // as the program sees them
    std::map<std::string, int> held_;   // files renames replaced, until their target's flush
    std::vector<Effect> pending_;
    Durable durable_;
};

inline std::string parentOfSettings(const std::string& settings) {
    return settings.substr(0, settings.rfind('/') + 1);
}

// Every disk state a cut at any point of trace can leave, run from before,
// under the rules of both systems.
inline std::vector<DiskImage> CutStates(const DiskImage& before, const std::vector<FileOp>& trace) {
    std::set<DiskImage> states;
    for (FatSystem system : {FatSystem::Linux, FatSystem::Windows}) {
        FatPersistence disk(system, before);
        for (const FileOp& op : trace) {
            for (DiskImage& image : disk.cutsDuring(op)) {
                states.insert(std::move(image));
            }
            disk.apply(op);
        }
        states.insert(disk.durableImage());
    }
    return {states.begin(), states.end()};
}

// Checks that trace, run from before, renames the settings file only once
// every file it names is new on the disk (FAT on Linux, the stricter
// rules): the device never reads a new settings file with an old file.
inline void ExpectNamedFilesDurableBeforeSettings(const DiskImage& before,
                                                  const std::vector<FileOp>& trace,
                                                  const std::string& settings,
                                                  const std::string& what) {
    FatPersistence end(FatSystem::Linux, before);
    for (const FileOp& op : trace) {
        end.apply(op);
    }
    const DiskImage after = end.durableImage();
    FatPersistence disk(FatSystem::Linux, before);
    bool renamed = false;
    for (const FileOp& op : trace) {
        if (op.kind == FileOp::Kind::Rename && op.to == settings && !renamed) {
            renamed = true;
            const DiskImage now = disk.durableImage();
            for (const auto& [path, bytes] : after.files) {
                const bool named = !path.starts_with(parentOfSettings(settings));
                const bool changed = !before.files.contains(path) || before.files.at(path) != bytes;
                EXPECT_TRUE(!named || !changed ||
                            (now.files.contains(path) && now.files.at(path) == bytes))
                    << what << ": the settings file is renamed before " << path << " is durable";
            }
        }
        disk.apply(op);
    }
    EXPECT_TRUE(renamed) << what << ": the settings file is never renamed";
}

}  // namespace bresk::test
