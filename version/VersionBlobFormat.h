#pragma once
// The layout of a version resource (VS_VERSIONINFO), shared by its writer
// and its reader. Every node is: wLength (the node's bytes, children
// included, trailing padding excluded), wValueLength, wType (0 binary
// value, 1 text value counted in UTF-16 units), the key as NUL-terminated
// UTF-16, padding to a 4-byte boundary, the value, padding, the children.

#include <cstdint>
#include <string_view>

namespace bresk::version_blob {

inline constexpr std::uint64_t kHeaderSize = 6;
inline constexpr std::uint16_t kBinaryValue = 0;
inline constexpr std::uint16_t kTextValue = 1;

inline constexpr std::u16string_view kRootKey = u"VS_VERSION_INFO";
inline constexpr std::u16string_view kStringFileInfoKey = u"StringFileInfo";
inline constexpr std::u16string_view kVarFileInfoKey = u"VarFileInfo";
inline constexpr std::u16string_view kTranslationKey = u"Translation";

inline constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;

constexpr std::uint64_t AlignTo4(std::uint64_t offset) {
    return (offset + 3) & ~std::uint64_t{3};
}

}  // namespace bresk::version_blob
