/*
 * Looks up a section by name in an ELF image already held in memory. Constructing ElfFile settles
 * the field layout, then cuts out the section header table and the section name table; the search
 * then walks the headers in file order and stops at the first match. Offsets taken from the file
 * are followed through ByteView, so one that leads outside it ends in MalformedData. The result is
 * a window on the caller's bytes and lives no longer than they do.
 */
#include "ui/version/ElfSection.h"

namespace bresk {

namespace {

constexpr std::uint32_t kElfMagic = 0x464C457F;  // "\x7F" "ELF"
constexpr std::uint8_t kClass32 = 1;
constexpr std::uint8_t kClass64 = 2;
constexpr std::uint8_t kLittleEndian = 1;
constexpr std::uint32_t kNoBits = 8;  // SHT_NOBITS: occupies no file space

// Where the fields this reader needs lie in the two ELF classes.
struct ElfLayout {
    bool wide;
    std::uint64_t sectionTableField;  // e_shoff
    std::uint64_t entrySizeField;     // e_shentsize; e_shnum and e_shstrndx follow
    std::uint64_t offsetField;        // sh_offset inside a section header
    std::uint64_t sizeField;          // sh_size inside a section header
};

constexpr ElfLayout kElf32{false, 0x20, 0x2E, 0x10, 0x14};
constexpr ElfLayout kElf64{true, 0x28, 0x3A, 0x18, 0x20};

class ElfFile {
public:
    // word() depends on layout_, so the layout is chosen in the initialiser list, before the body
    // reads any field.
    explicit ElfFile(ByteView file) : file_(file), layout_(layoutOf(file)) {
        const std::uint64_t tableOffset = word(file, layout_.sectionTableField);
        const std::uint16_t entrySize = file.u16(layout_.entrySizeField);
        const std::uint16_t count = file.u16(layout_.entrySizeField + 2);
        const std::uint16_t namesIndex = file.u16(layout_.entrySizeField + 4);
        // An entry must reach the end of its size field, the furthest one read: 0x14 + 4 = 24
        // bytes in 32-bit files, 0x20 + 8 = 40 in 64-bit ones. This also keeps entrySize_ from
        // being zero, which sectionCount() divides by.
        if (entrySize < layout_.sizeField + (layout_.wide ? 8 : 4) || namesIndex >= count) {
            throw MalformedData();
        }
        table_ = file.sub(tableOffset, std::uint64_t{entrySize} * count);
        entrySize_ = entrySize;
        // Comes last because bytesOf() goes through header(), which needs table_ and entrySize_.
        names_ = bytesOf(namesIndex);
    }

    std::uint64_t sectionCount() const { return table_.size() / entrySize_; }

    std::string_view nameOf(std::uint64_t index) const {
        // The header's first field is an offset into the name table, at the same place in both
        // classes. The name runs to the next NUL; a table that ends before one is malformed.
        const std::string_view rest = names_.from(header(index).u32(0)).bytes();
        const std::size_t end = rest.find('\0');
        if (end == std::string_view::npos) {
            throw MalformedData();
        }
        return rest.substr(0, end);
    }

    bool hasFileBytes(std::uint64_t index) const { return header(index).u32(4) != kNoBits; }

    ByteView bytesOf(std::uint64_t index) const {
        const ByteView h = header(index);
        return file_.sub(word(h, layout_.offsetField), word(h, layout_.sizeField));
    }

private:
    static ElfLayout layoutOf(ByteView file) {
        if (file.u32(0) != kElfMagic || file.u8(5) != kLittleEndian) {
            throw MalformedData();
        }
        switch (file.u8(4)) {
            case kClass32:
                return kElf32;
            case kClass64:
                return kElf64;
            default:
                throw MalformedData();
        }
    }

    // An address-sized field: 4 bytes in 32-bit files, 8 in 64-bit ones.
    std::uint64_t word(ByteView bytes, std::uint64_t offset) const {
        return layout_.wide ? bytes.u64(offset) : bytes.u32(offset);
    }

    ByteView header(std::uint64_t index) const {
        return table_.sub(index * entrySize_, entrySize_);
    }

    ByteView file_;
    ElfLayout layout_;
    ByteView table_;
    std::uint64_t entrySize_ = 1;
    ByteView names_;
};

}  // namespace

std::optional<ByteView> FindElfSection(ByteView file, std::string_view name) {
    const ElfFile elf(file);
    for (std::uint64_t i = 0; i < elf.sectionCount(); ++i) {
        if (elf.nameOf(i) == name) {
            // A match without file bytes ends the search too, so a later section of the same name
            // is not tried.
            return elf.hasFileBytes(i) ? std::optional(elf.bytesOf(i)) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace bresk
