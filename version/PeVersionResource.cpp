#include "version/PeVersionResource.h"

#include <algorithm>

namespace bresk {

namespace {

constexpr std::uint16_t kDosSignature = 0x5A4D;       // "MZ"
constexpr std::uint32_t kPeSignature = 0x00004550;    // "PE\0\0"
constexpr std::uint64_t kPeHeaderOffsetField = 0x3C;  // e_lfanew
constexpr std::uint64_t kFileHeaderSize = 20;
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::uint32_t kResourceDirectoryIndex = 2;  // IMAGE_DIRECTORY_ENTRY_RESOURCE
constexpr std::uint32_t kRtVersion = 16;
constexpr std::uint32_t kSubdirectoryFlag = 0x80000000;
constexpr std::uint64_t kDirectoryHeaderSize = 16;
constexpr std::uint64_t kDirectoryEntrySize = 8;

// The headers of a PE image that map relative virtual addresses to file
// offsets.
class PeImage {
public:
    explicit PeImage(ByteView file) : file_(file) {
        if (file.u16(0) != kDosSignature) {
            throw MalformedData();
        }
        const std::uint64_t pe = file.u32(kPeHeaderOffsetField);
        if (file.u32(pe) != kPeSignature) {
            throw MalformedData();
        }
        const std::uint64_t fileHeader = pe + 4;
        const std::uint16_t sectionCount = file.u16(fileHeader + 2);
        const std::uint16_t optionalSize = file.u16(fileHeader + 16);
        const std::uint64_t optionalStart = fileHeader + kFileHeaderSize;
        optional_ = file.sub(optionalStart, optionalSize);
        sections_ = file.sub(optionalStart + optionalSize, sectionCount * kSectionHeaderSize);
    }

    // The RVA of the resource directory; nullopt when the image has none.
    std::optional<std::uint32_t> resourceDirectory() const {
        std::uint64_t countField = 0;
        switch (optional_.u16(0)) {
            case kPe32Magic:
                countField = 92;
                break;
            case kPe32PlusMagic:
                countField = 108;
                break;
            default:
                throw MalformedData();
        }
        // The data directories (RVA, size) follow NumberOfRvaAndSizes.
        if (optional_.u32(countField) <= kResourceDirectoryIndex) {
            return std::nullopt;
        }
        const std::uint32_t rva = optional_.u32(countField + 4 + 8 * kResourceDirectoryIndex);
        return rva == 0 ? std::nullopt : std::optional(rva);
    }

    // The file bytes from rva to the end of its section's data.
    ByteView from(std::uint32_t rva) const {
        for (std::uint64_t at = 0; at < sections_.size(); at += kSectionHeaderSize) {
            const std::uint32_t virtualSize = sections_.u32(at + 8);
            const std::uint32_t address = sections_.u32(at + 12);
            const std::uint32_t rawSize = sections_.u32(at + 16);
            const std::uint32_t rawOffset = sections_.u32(at + 20);
            // Raw data past the virtual size is file alignment padding.
            const std::uint32_t extent = virtualSize ? std::min(virtualSize, rawSize) : rawSize;
            if (rva >= address && rva - address < extent) {
                const std::uint64_t offset = std::uint64_t{rawOffset} + (rva - address);
                const std::uint64_t length = extent - (rva - address);
                // A truncated file holds only part of the section.
                const ByteView rest = file_.from(std::min(offset, file_.size()));
                return rest.sub(0, std::min(length, rest.size()));
            }
        }
        throw MalformedData();
    }

private:
    ByteView file_;
    ByteView optional_;
    ByteView sections_;
};

// An entry of a resource directory: a name or ID and where it leads.
struct DirectoryEntry {
    std::uint32_t name;
    std::uint32_t target;
};

std::uint64_t entryCount(ByteView resources, std::uint32_t directory) {
    return std::uint64_t{resources.u16(directory + 12)} + resources.u16(directory + 14);
}

DirectoryEntry entryAt(ByteView resources, std::uint32_t directory, std::uint64_t index) {
    const std::uint64_t at = directory + kDirectoryHeaderSize + index * kDirectoryEntrySize;
    return {resources.u32(at), resources.u32(at + 4)};
}

std::optional<DirectoryEntry> findId(ByteView resources, std::uint32_t directory,
                                     std::uint32_t id) {
    for (std::uint64_t i = 0, n = entryCount(resources, directory); i < n; ++i) {
        DirectoryEntry entry = entryAt(resources, directory, i);
        if (entry.name == id) {  // a named entry has the top bit set
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<DirectoryEntry> first(ByteView resources, std::uint32_t directory) {
    if (entryCount(resources, directory) == 0) {
        return std::nullopt;
    }
    return entryAt(resources, directory, 0);
}

// The directory an entry leads to; the entry must lead to one.
std::uint32_t subdirectory(const DirectoryEntry& entry) {
    if ((entry.target & kSubdirectoryFlag) == 0) {
        throw MalformedData();
    }
    return entry.target & ~kSubdirectoryFlag;
}

}  // namespace

std::optional<ByteView> FindPeVersionResource(ByteView file) {
    const PeImage image(file);
    const std::optional<std::uint32_t> root = image.resourceDirectory();
    if (!root) {
        return std::nullopt;
    }
    // Offsets inside the resource tree count from its root directory.
    const ByteView resources = image.from(*root);
    const auto type = findId(resources, 0, kRtVersion);
    if (!type) {
        return std::nullopt;
    }
    const auto name = first(resources, subdirectory(*type));
    if (!name) {
        return std::nullopt;
    }
    const auto language = first(resources, subdirectory(*name));
    if (!language) {
        return std::nullopt;
    }
    if ((language->target & kSubdirectoryFlag) != 0) {
        throw MalformedData();  // a third level of directories
    }
    // IMAGE_RESOURCE_DATA_ENTRY: the data's RVA and size.
    const std::uint32_t dataRva = resources.u32(language->target);
    const std::uint32_t dataSize = resources.u32(language->target + 4);
    return image.from(dataRva).sub(0, dataSize);
}

}  // namespace bresk
