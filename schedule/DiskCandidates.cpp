/*
 * The disk list is built anew on each refresh, and only the selection is carried over from the
 * previous one. Items of the device text are split, turned from a volume label into a drive root
 * where needed, checked through VolumeQuery and appended after the first entry that a new DiskList
 * already holds. The overload taking a SystemApi feeds the system's devices and volumes into the
 * same code.
 */
#include "schedule/DiskCandidates.h"

#include <algorithm>

#include "device/DeviceLocator.h"
#include "device/TextFields.h"
#include "schedule/DriveRoot.h"
#include "schedule/SystemVolumeQuery.h"

namespace bresk {

namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Blanks and control characters cut from both ends.
std::string trimmed(const std::string& text) {
    // Without the cast, bytes of UTF-8 letters above 0x7F would be negative where char is signed,
    // and would be cut like blanks.
    auto kept = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    auto first = std::find_if(text.begin(), text.end(), kept);
    auto last = std::find_if(text.rbegin(), text.rend(), kept).base();
    return first < last ? std::string(first, last) : std::string();
}

// The first letter, not used yet, of a removable readable drive labelled
// exactly label.
std::optional<char> letterOfLabel(const std::string& label, const VolumeQuery& volumes,
                                  const std::string& usedLetters) {
    for (const char* letter = kLetters; *letter != '\0'; ++letter) {
        const std::string drive = LetterDriveString(*letter);
        // Skipping used letters lets two cards with the same label get different drives, in letter
        // order. An unreadable volume has no label and so matches no text, not even an empty one.
        if (usedLetters.find(*letter) == std::string::npos && volumes.isRemovable(drive) &&
            volumes.label(drive) == label) {
            return *letter;
        }
    }
    return std::nullopt;
}

}  // namespace

const DiskChoice* DiskList::selectedEntry() const {
    const bool valid = selected >= 0 && selected < static_cast<int>(entries.size());
    return valid ? &entries[static_cast<std::size_t>(selected)] : nullptr;
}

std::string DiskList::selectedRoot() const {
    const DiskChoice* entry = selectedEntry();
    return entry ? entry->root : std::string();
}

DiskList RefreshDiskList(const DiskList& previous, const std::string& portableList,
                         const VolumeQuery& volumes, const std::string& deviceRoot) {
    const DiskChoice* before = previous.selectedEntry();
    const std::string rememberedText = before ? before->text : std::string();
    int remembered = previous.selected;
    DiskList list;
    std::string usedLetters;
    const TParts items = portableList.empty() ? TParts{} : SplitToParts(portableList, '&');
    for (const std::string& item : items) {
        const TParts parts = SplitToParts(item, '@');
        std::string name = parts[0];
        std::string labelPart;
        if (!IsDriveRoot(name)) {
            if (std::optional<char> letter = letterOfLabel(name, volumes, usedLetters)) {
                labelPart = name;
                name = LetterDriveString(*letter);
                usedLetters += *letter;
            }
        }
        // A label that matched no drive is still no root and is dropped here. Only a missing label
        // rejects a volume; an empty one is accepted.
        if (!IsDriveRoot(name) || name == deviceRoot || !volumes.label(name)) {
            continue;
        }
        const std::string description = parts.size() > 1 ? trimmed(parts[1]) : std::string();
        list.entries.push_back({name, name + "  (" + description + ") " + labelPart});
        if (list.entries.back().text == rememberedText) {
            remembered = static_cast<int>(list.entries.size()) - 1;
        }
    }
    // A previous selection of -1 stays -1 unless an entry matched by text. If entry 3 was selected
    // and only two entries are left, this gives 0, and the next step then picks 1, the single
    // disk.
    list.selected = remembered < static_cast<int>(list.entries.size()) ? remembered : 0;
    if (list.selected == 0 && list.entries.size() == 2) {
        list.selected = 1;
    }
    return list;
}

DiskList RefreshDiskList(const DiskList& previous, const SystemApi& system,
                         const std::string& deviceRoot) {
    return RefreshDiskList(previous, ListPortableDevices(system), SystemVolumeQuery(system),
                           deviceRoot);
}

}  // namespace bresk
