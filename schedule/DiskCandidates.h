#pragma once
// The list of candidate SD card disks: "нет" first, then one entry per
// usable volume of the portable-device list. The device's own disk is never
// offered.

#include <optional>
#include <string>
#include <vector>

namespace bresk {

class SystemApi;

// The first entry of the list: no disk.
inline constexpr char kNoDiskText[] = "нет";

// What the list needs to know about a drive.
class VolumeQuery {
public:
    virtual ~VolumeQuery() = default;
    virtual bool isRemovable(const std::string& drive) const = 0;
    // The volume label; nullopt when the volume cannot be read.
    virtual std::optional<std::string> label(const std::string& drive) const = 0;
};

// One entry of the list.
struct DiskChoice {
    std::string root;  // the volume root; empty for "нет"
    std::string text;  // as the list shows it
};

struct DiskList {
    std::vector<DiskChoice> entries{{"", kNoDiskText}};
    int selected = 0;  // -1: no entry selected

    // The selected entry, or nullptr.
    const DiskChoice* selectedEntry() const;
    // The selected entry's root; empty for "нет" or no selection.
    std::string selectedRoot() const;
};

// The list rebuilt from a portable-device list text ("name@description"
// items joined by "&"). An item's name is a drive root, or a volume label
// that is looked up on the removable drives A:\ .. Z:\ (each drive taken
// once). The entry text is root + "  (" + trimmed description + ") " and,
// for a label found this way, the label. The previous selection is kept by
// its text, else by its position, else "нет"; a single candidate is chosen
// by itself when "нет" would be selected.
DiskList RefreshDiskList(const DiskList& previous, const std::string& portableList,
                         const VolumeQuery& volumes, const std::string& deviceRoot);

// The same over the system: its portable devices and volumes.
DiskList RefreshDiskList(const DiskList& previous, const SystemApi& system,
                         const std::string& deviceRoot);

}  // namespace bresk
