// Filesystem labels come from the names of udev's /dev/disk/by-label links,
// with the label's odd characters written as \xNN. Input: a link name.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "device/system/DiskLabels.h"
#include "fuzz/support/FuzzInput.h"

using bresk::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = bresk::fuzz::Text(data, size);
    const std::string label = bresk::DecodeUdevEscapes(name);
    Expect(label.size() <= name.size(), "decoding never lengthens a name");
    if (name.find("\\x") == std::string::npos) {
        Expect(label == name, "a name without escapes is the label");
    }
    std::string escaped;
    for (unsigned char c : name) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", c);
        escaped += escape;
    }
    Expect(bresk::DecodeUdevEscapes(escaped) == name, "every byte written as \\xNN decodes back");
    return 0;
}
