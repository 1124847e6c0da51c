// The version resource itself (VS_VERSIONINFO), reached here directly rather
// than through a whole program file. Input: the resource's bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "version/ByteView.h"
#include "version/FileVersionInfo.h"
#include "version/VersionBlobReader.h"

using bresk::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = bresk::fuzz::Text(data, size);
    std::vector<std::string> lines;
    try {
        lines = bresk::ReadVersionBlobStrings(bresk::ByteView(bytes));
    } catch (const bresk::MalformedData&) {
        return 0;
    }
    // Every String node takes at least its 6-byte header and a 2-byte key end.
    Expect(lines.size() <= size / 8, "no more strings than the bytes can hold");
    const std::string suffix = bresk::CaptionVersionSuffix(lines);
    Expect(suffix.empty() || suffix.find("FileVersion=") == std::string::npos,
           "the caption suffix says ver. instead of FileVersion=");
    return 0;
}
