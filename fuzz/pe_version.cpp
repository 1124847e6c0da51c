// The version resource of a Windows program named on the command line: any
// file may be named, so the reader must take any bytes. Input: the file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "version/ByteView.h"
#include "version/FileVersionInfo.h"
#include "version/PeVersionResource.h"
#include "version/VersionBlobReader.h"

using bresk::fuzz::Expect;

namespace {

// The lines the reader's parts give, or nothing for a malformed file.
std::vector<std::string> linesOf(const std::string& bytes) {
    const bresk::ByteView file(bytes);
    try {
        const std::optional<bresk::ByteView> resource = bresk::FindPeVersionResource(file);
        if (!resource) {
            return {};
        }
        Expect(resource->bytes().data() >= bytes.data() &&
                   resource->bytes().data() + resource->size() <= bytes.data() + bytes.size(),
               "the version resource lies inside the file");
        return bresk::ReadVersionBlobStrings(*resource);
    } catch (const bresk::MalformedData&) {
        return {};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bresk::fuzz::ScratchFolder folder;
    const std::string bytes = bresk::fuzz::Text(data, size);
    const std::filesystem::path path = folder.path() / "program.exe";
    bresk::fuzz::WriteFile(path, bytes);
    // Never throws: a malformed file has no version.
    const std::vector<std::string> lines = bresk::ReadVersionStrings(path.string());
    Expect(lines == (bytes.starts_with("MZ") ? linesOf(bytes) : std::vector<std::string>{}),
           "the file's version lines are those of its resource");
    bresk::CaptionVersionSuffix(lines);
    return 0;
}
