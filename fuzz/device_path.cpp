// Device paths come from the program, but the names they meet and the
// files they lead to are on a disk that may have been hand-edited: whatever
// the relative path, the path the system is handed never leaves the root.
// Input: the relative path.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "fuzz/support/FuzzInput.h"

using bresk::fuzz::Expect;

namespace {

// A device disk whose names differ from the program's spelling in case,
// twice on this case-sensitive disk, so that names are matched.
const std::string& deviceRoot() {
    static const bresk::fuzz::ScratchFolder disk{"BRS_CNFG", "brs_cnfg", "Factory", "BRS_MSG/sub"};
    static const std::string root = [] {
        for (const char* file : {"RTime.TXT", "BRS_CNFG/CNFG.TXT", "Factory/ALARM1.mp3"}) {
            bresk::fuzz::WriteFile(disk.path() / file, "x");
        }
        return disk.root();
    }();
    return root;
}

// The system reads a path up to its first NUL.
std::string asTheSystemSeesIt(const std::filesystem::path& path) {
    const std::string text = bresk::PathUtf8(path);
    return text.substr(0, text.find('\0'));
}

void checkInsideRoot(const std::string& root, const std::string& path) {
    Expect(path + "/" == root || path.starts_with(root), "the path begins with the root");
    const std::string inside = path.size() > root.size() ? path.substr(root.size()) : "";
    for (const auto& part : std::filesystem::path(inside)) {
        Expect(part != ".." && part != ".", "no component climbs out of the root");
    }
    Expect(!std::filesystem::path(inside).is_absolute(), "the rest of the path is relative");
}

}  // namespace

// The program's device paths are short; a long one would only cost time,
// since every component is looked up on the disk.
constexpr std::size_t kLongestPath = 256;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLongestPath) {
        return 0;
    }
    const std::string& root = deviceRoot();
    const std::string relative = bresk::fuzz::Text(data, size);
    bresk::DevicePathText(root, relative);
    try {
        const std::filesystem::path path = bresk::DevicePath(root, relative);
        checkInsideRoot(root, asTheSystemSeesIt(path));
        bresk::IsExistingFile(path);
    } catch (const bresk::DeviceIoError&) {
        // A path that could leave the root is refused: what must happen.
    }
    return 0;
}
