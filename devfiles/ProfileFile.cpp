// Writing and reading configuration profiles.

#include "devfiles/ProfileFile.h"

#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "devfiles/LetterCase.h"
#include "devfiles/SettingsFile.h"
#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/IoErrorText.h"
#include "device/TextLines.h"

namespace bresk {

namespace {

// These two names and the keys below are part of the file format: changing one makes profiles
// already saved unreadable.
constexpr char kSettingsEntry[] = "settings.txt";
constexpr char kSourcesEntry[] = "sources.txt";
constexpr char kRowKey[] = "Row";

// Ties a key in sources.txt to the MessageSources member it fills.
struct EditorKey {
    const char* key;
    std::string MessageSources::*field;
};

// Writing, reading and unpacking all loop over this table, so a source added here is handled by
// all three.
constexpr EditorKey kEditorKeys[] = {
    {"UserMsg", &MessageSources::userMsg},   {"UserMsg1", &MessageSources::userMsg1},
    {"UserMsg2", &MessageSources::userMsg2}, {"TestMsg", &MessageSources::testMsg},
    {"FirmWare", &MessageSources::firmWare},
};

// Gives each distinct source path one plain entry name: its own file name
// where that is a valid name not taken yet (letter case ignored).
class EntryNamer {
public:
    // The profile's own two entries are taken from the start, so a user's file called Settings.txt
    // becomes 2-Settings.txt. The names go in unfolded, which works because they are already lower
    // case.
    EntryNamer() : taken_{kSettingsEntry, kSourcesEntry} {}

    // The name for path; true in added when the path is new.
    std::string nameFor(const std::string& path, bool& added) {
        // Paths are compared as exact text: the same path given twice shares one entry, while a
        // different spelling of it gets a second one.
        added = !byPath_.contains(path);
        if (added) {
            // A path without a separator gives npos, and npos + 1 is 0, so the whole path is the
            // base name.
            byPath_[path] = freeName(path.substr(path.find_last_of("/\\") + 1));
        }
        return byPath_[path];
    }

private:
    // Tries the base name, then numbered ones: with msg.mp3 taken, the next is 2-msg.mp3. It ends
    // because every n gives a new candidate and only finitely many names are taken.
    std::string freeName(const std::string& base) {
        for (int n = 1;; ++n) {
            std::string candidate = n == 1 ? base : std::to_string(n) + "-" + base;
            // Tested on every round, because a prefix can push a long name over the limit: a
            // 100-byte base is valid alone but not with "2-" before it, and becomes file2.
            if (!IsValidEntryName(candidate)) {
                candidate = "file" + std::to_string(n);
            }
            if (taken_.insert(FoldLetterCase(candidate)).second) {
                return candidate;
            }
        }
    }

    std::map<std::string, std::string> byPath_;
    std::set<std::string> taken_;
};

std::string sourceLine(const std::string& key, const std::string& name) {
    return key + "=" + name + ";";
}

// Removes the entry as well as returning it, so what stays in the map is source files only and
// sources.txt cannot name settings.txt or itself as one.
std::string takeEntry(ProfileEntries& entries, const char* name) {
    const auto found = entries.find(name);
    if (found == entries.end()) {
        throw ProfileError(std::string("в профиле нет записи ") + name);
    }
    std::string data = std::move(found->second);
    entries.erase(found);
    return data;
}

// The source text key names in config; nullptr for an unknown key.
std::string* sourceField(ProfileConfig& config, const std::string& key) {
    for (const EditorKey& editor : kEditorKeys) {
        if (key == editor.key) {
            return &(config.sources.*editor.field);
        }
    }
    // Accepts Row1 to Row99 without leading zeros, so each row has one spelling and the
    // repeated-key check cannot be passed by Row01. The two-digit limit also keeps stoul from
    // overflowing.
    if (!key.starts_with(kRowKey) || key.size() == 3 || key.size() > 5 || key[3] == '0' ||
        key.find_first_not_of("0123456789", 3) != std::string::npos) {
        return nullptr;
    }
    const std::size_t row = std::stoul(key.substr(3));
    // Keys count rows from 1: Row12 is schedule[11]. A row beyond the schedule is treated as an
    // unknown key.
    return row <= config.schedule.size() ? &config.schedule[row - 1][kSourceColumn] : nullptr;
}

// Applies sources.txt to config; returns the entry names it uses.
std::set<std::string> applySources(const std::string& text, const ProfileEntries& files,
                                   ProfileConfig& config) {
    std::set<std::string> keys;
    std::set<std::string> used;
    for (const std::string& line : SplitLines(text)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || !line.ends_with(';')) {
            throw ProfileError("строка «" + line + "» записи sources.txt не в виде ключ=имя;");
        }
        const std::string key = line.substr(0, equals);
        // For "Row2=msg.mp3;" equals is 4 and the size 13, so 7 characters are taken from position
        // 5. The line ends in ';', so '=' is never last and the length cannot go below 0. The
        // first '=' splits, so a name may contain others.
        const std::string name = line.substr(equals + 1, line.size() - equals - 2);
        std::string* field = sourceField(config, key);
        if (field == nullptr || !keys.insert(key).second) {
            throw ProfileError("ключ «" + key + "» записи sources.txt неизвестен или повторён");
        }
        // An exact match, letter case included, unlike the duplicate test made when the container
        // was read.
        if (!files.contains(name)) {
            throw ProfileError("ключ " + key + " называет файл «" + name + "», которого нет");
        }
        *field = name;
        used.insert(name);
    }
    return used;
}

}  // namespace

std::string ReadFileUpTo(const std::filesystem::path& path, std::uint64_t limit) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A size that cannot be learnt does not stop here; the path goes on to ReadTextFile.
    if (!ec && size > limit) {
        throw ProfileError("файл " + PathUtf8(path) + " больше " +
                           std::to_string(limit / (1024 * 1024)) + " МБ");
    }
    return ReadTextFile(path);
}

std::string ProfilePathWithExtension(const std::string& path) {
    const std::string extension = kProfileExtension;
    // Only the path's ending is folded, so the match relies on kProfileExtension being lower case.
    // The length test keeps the subtraction from wrapping on a shorter path.
    const bool has = path.size() >= extension.size() &&
                     FoldLetterCase(path.substr(path.size() - extension.size())) == extension;
    return has ? path : path + extension;
}

std::filesystem::path MakeUnpackFolder(const std::filesystem::path& base) {
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    // An error from creating base skips the loop altogether and is reported below.
    for (int n = 1; !ec; ++n) {
        const std::filesystem::path folder = base / ("profile-" + std::to_string(n));
        // An existing folder gives false with ec clear, so the next number is tried; a real error
        // sets ec and ends the loop. The folder returned is therefore always newly created.
        if (std::filesystem::create_directory(folder, ec)) {
            return folder;
        }
    }
    throw DeviceIoError("Не удалось создать папку в " + PathUtf8(base) +
                        " для файлов профиля: " + IoErrorText(ec));
}

std::string WriteProfile(const ProfileConfig& config, std::int32_t resetSv,
                         const SourceReader& readSource) {
    ProfileEntries entries;
    entries[kSettingsEntry] =
        SettingsFileText(config.controls, resetSv, config.schedule, kSettingsEntry);
    EntryNamer namer;
    std::vector<std::string> lines;
    // Adds one line for each key but one entry for each distinct path: if UserMsg and Row1 share a
    // file, it is read and stored once and named by two lines. Empty sources leave no line, so on
    // reading their fields are not touched.
    const auto add = [&](const std::string& key, const std::string& path) {
        if (path.empty()) {
            return;
        }
        bool added = false;
        const std::string name = namer.nameFor(path, added);
        if (added) {
            entries[name] = readSource(path);
        }
        lines.push_back(sourceLine(key, name));
    };
    for (const EditorKey& editor : kEditorKeys) {
        add(editor.key, config.sources.*editor.field);
    }
    for (std::size_t i = 0; i < config.schedule.size(); ++i) {
        add(kRowKey + std::to_string(i + 1), config.schedule[i][kSourceColumn]);
    }
    // Written last, once every source has been given its name.
    entries[kSourcesEntry] = JoinCrLf(lines);
    return WriteProfileContainer(entries);
}

// Accepts a profile only when its sources and files match both ways: each key must name a file,
// and each file must be named by a key. Fields then hold entry names, which UnpackProfile turns
// into paths.
ReadProfileResult ReadProfile(const std::string& bytes) {
    ReadProfileResult result;
    result.files = ReadProfileContainer(bytes);
    const std::string settingsText = takeEntry(result.files, kSettingsEntry);
    const std::string sourcesText = takeEntry(result.files, kSourcesEntry);
    SettingsRecord record;
    SettingsCollector rows;
    try {
        ReadSettingsText(settingsText, kSettingsEntry, record, rows);
    } catch (const SettingsFormatError& error) {
        // Rethrown as ProfileError so that a bad settings entry reaches the caller as the same
        // type as other faults in a profile.
        throw ProfileError(error.what());
    }
    result.config.controls = ControlsFromRecord(record);
    // Must come before applySources, which finds the row fields in this schedule and checks row
    // numbers against its size.
    result.config.schedule = std::move(rows.rows);
    const std::set<std::string> used = applySources(sourcesText, result.files, result.config);
    for (const auto& [name, data] : result.files) {
        if (!used.contains(name)) {
            throw ProfileError("файл «" + name + "» профиля ни к чему не относится");
        }
    }
    return result;
}

// Writes every file first, then replaces entry names by full paths in a copy of the configuration,
// so the profile passed in keeps its names and can be unpacked again into another folder.
ProfileConfig UnpackProfile(const ReadProfileResult& profile, const std::filesystem::path& folder) {
    std::map<std::string, std::string> paths;
    for (const auto& [name, data] : profile.files) {
        const std::filesystem::path target = folder / Utf8Path(name);
        std::error_code ec;
        // An existing file is never overwritten, and a target whose state cannot be learnt is
        // refused too.
        if (std::filesystem::exists(target, ec) || ec) {
            throw DeviceIoError("Не удалось записать файл " + PathUtf8(target) +
                                ": файл с таким именем уже есть.");
        }
        std::ofstream out(target, std::ios::binary);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Closed before the test so that a failure to flush the last bytes is seen as well.
        out.close();
        if (!out) {
            throw DeviceIoError("Не удалось записать файл " + PathUtf8(target) + ".");
        }
        paths[name] = PathUtf8(target);
    }
    // Empty means no source and stays empty. Any other name must be a file of the profile, or at()
    // throws std::out_of_range.
    const auto pathOf = [&](std::string& name) { name = name.empty() ? name : paths.at(name); };
    ProfileConfig config = profile.config;
    for (const EditorKey& editor : kEditorKeys) {
        pathOf(config.sources.*editor.field);
    }
    for (ScheduleRow& row : config.schedule) {
        pathOf(row[kSourceColumn]);
    }
    return config;
}

}  // namespace bresk
