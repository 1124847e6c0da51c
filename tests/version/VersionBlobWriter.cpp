/*
 * Builds a version resource from the inside out: strings become nodes, these are joined into
 * tables, and the tables into the root, next to the fixed information and the list of languages.
 * node() gives each level its header, padding and length, so a child must be complete before its
 * parent is made. ParseVersionNumber stands apart and turns text into the numbers a resource
 * takes.
 */
#include "tests/version/VersionBlobWriter.h"

#include <charconv>
#include <stdexcept>

#include "version/Utf16.h"
#include "version/VersionBlobFormat.h"

namespace bresk {

namespace vb = version_blob;

namespace {

// VS_FIXEDFILEINFO values of an application for 32- and 64-bit Windows.
constexpr std::uint32_t kStructVersion = 0x00010000;
constexpr std::uint32_t kFileFlagsMask = 0x3F;
constexpr std::uint32_t kFileOsNtWindows32 = 0x00040004;
constexpr std::uint32_t kFileTypeApp = 1;

// Little-endian; bits above the 16th are dropped, so lengths have to be checked before they get
// here.
void putU16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void putU32(std::string& out, std::uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// Keys and text values both end in a NUL, which is written even for an empty text.
void putText(std::string& out, std::u16string_view text) {
    for (char16_t unit : text) {
        putU16(out, unit);
    }
    putU16(out, 0);
}

// Counts from the start of out, not of the whole resource. The two agree because node() puts each
// child at a multiple of 4 within its parent.
void padTo4(std::string& out) {
    out.resize(vb::AlignTo4(out.size()), '\0');
}

// One node; value is its bytes, valueLength what wValueLength says of it.
std::string node(std::u16string_view key, std::uint16_t type, std::string_view value,
                 std::size_t valueLength, const std::vector<std::string>& children) {
    // Holds the place of the header, whose length field is known only once the children are in.
    std::string out(vb::kHeaderSize, '\0');
    putText(out, key);
    padTo4(out);
    out += value;
    for (const std::string& child : children) {
        // Padding goes before a child and not after it, so a node's length leaves out the gap
        // between it and the next.
        padTo4(out);
        out += child;
    }
    // The length fields have 16 bits; without this check putU16 would cut a longer one silently.
    if (out.size() > 0xFFFF || valueLength > 0xFFFF) {
        throw std::length_error("version resource too long");
    }
    std::string header;
    putU16(header, static_cast<std::uint32_t>(out.size()));
    putU16(header, static_cast<std::uint32_t>(valueLength));
    putU16(header, type);
    out.replace(0, vb::kHeaderSize, header);
    return out;
}

std::string textNode(const std::string& key, const std::string& value) {
    std::string bytes;
    const std::u16string text = Utf8ToUtf16(value);
    putText(bytes, text);
    return node(Utf8ToUtf16(key), vb::kTextValue, bytes, text.size() + 1, {});
}

std::string fixedFileInfo(const VersionResource& resource) {
    // {2, 0, 1, 15} gives 0x00020000 here and 0x0001000F from low. Widening first keeps a number
    // such as 65535 from being shifted as a signed int.
    auto high = [](const VersionNumber& v) { return std::uint32_t{v[0]} << 16 | v[1]; };
    auto low = [](const VersionNumber& v) { return std::uint32_t{v[2]} << 16 | v[3]; };
    std::string out;
    for (std::uint32_t field :
         {vb::kFixedInfoSignature, kStructVersion, high(resource.fileVersion),
          low(resource.fileVersion), high(resource.productVersion), low(resource.productVersion),
          kFileFlagsMask, std::uint32_t{0}, kFileOsNtWindows32, kFileTypeApp, std::uint32_t{0},
          std::uint32_t{0}, std::uint32_t{0}}) {
        putU32(out, field);
    }
    return out;
}

std::uint32_t languageCode(const std::string& language) {
    std::uint32_t code = 0;
    const char* end = language.data() + language.size();
    auto [stop, error] = std::from_chars(language.data(), end, code, 16);
    // from_chars is content with fewer digits and stops quietly at a foreign character, so the
    // length and the stopping place are checked too. Eight hex digits always fit into 32 bits.
    if (language.size() != 8 || error != std::errc() || stop != end) {
        throw std::invalid_argument("language of a string table: " + language);
    }
    return code;
}

std::string stringFileInfo(const std::vector<VersionStringTable>& tables) {
    std::vector<std::string> tableNodes;
    for (const VersionStringTable& table : tables) {
        std::vector<std::string> strings;
        for (const auto& [key, value] : table.strings) {
            strings.push_back(textNode(key, value));
        }
        // The language serves as the key just as it is; a malformed one is refused in varFileInfo.
        tableNodes.push_back(node(Utf8ToUtf16(table.language), vb::kTextValue, {}, 0, strings));
    }
    return node(vb::kStringFileInfoKey, vb::kTextValue, {}, 0, tableNodes);
}

std::string varFileInfo(const std::vector<VersionStringTable>& tables) {
    std::string translations;
    for (const VersionStringTable& table : tables) {
        const std::uint32_t code = languageCode(table.language);
        // "041904E3" becomes 0x0419 and 0x04E3, in the file 19 04 E3 04.
        putU16(translations, code >> 16);     // language
        putU16(translations, code & 0xFFFF);  // code page
    }
    const std::string translation =
        node(vb::kTranslationKey, vb::kBinaryValue, translations, translations.size(), {});
    return node(vb::kVarFileInfoKey, vb::kTextValue, {}, 0, {translation});
}

}  // namespace

std::optional<VersionNumber> ParseVersionNumber(std::string_view text) {
    VersionNumber number{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < number.size(); ++i) {
        // Refuses values above 65535 by itself, as the target has 16 bits, and accepts neither a
        // sign nor a leading space.
        auto [stop, error] = std::from_chars(at, end, number[i]);
        if (error != std::errc() || stop == at) {
            return std::nullopt;
        }
        if (stop == end) {
            // Numbers not reached keep their 0, so "2.1" gives {2, 1, 0, 0}.
            return number;
        }
        if (*stop != '.') {
            return std::nullopt;
        }
        at = stop + 1;
    }
    // Reached when a dot follows the fourth number, as in "1.2.3.4.5".
    return std::nullopt;
}

std::string WriteVersionBlob(const VersionResource& resource) {
    const std::string fixed = fixedFileInfo(resource);
    return node(vb::kRootKey, vb::kBinaryValue, fixed, fixed.size(),
                {stringFileInfo(resource.tables), varFileInfo(resource.tables)});
}

}  // namespace bresk
