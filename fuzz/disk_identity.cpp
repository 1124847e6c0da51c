// What a disk tells about itself over USB (vendor, model, revision, serial)
// becomes a Windows-style instance ID, which the device search matches.
// Input: the disk's fields, separated by NUL bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/TextFields.h"
#include "device/system/DiskIdentity.h"
#include "fuzz/support/FuzzInput.h"

using bresk::fuzz::Expect;

namespace {

// Holds for bytes from 0x80 up whether char is signed or not: as negative values they fail the
// first test, as large ones the second. The backslash is barred because it separates the parts of
// the whole ID, which are counted later.
bool allowedInId(char c) {
    return c > ' ' && c < 0x7F && c != ',' && c != '\\' && !(c >= 'a' && c <= 'z');
}

void checkField(const std::string& text) {
    const std::string field = bresk::InstanceIdField(text);
    Expect(std::all_of(field.begin(), field.end(), allowedInId),
           "an ID field holds only upper-case printable characters other than , and \\");
    Expect(field.size() <= text.size(), "an ID field is never longer than the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bresk::TParts fields = bresk::SplitToParts(bresk::fuzz::Text(data, size), '\0');
    // Pads with empty fields so that the indexes 0 to 5 below exist however short the input is:
    // two fields become six. Fields past the sixth stay in the list and are still checked one by
    // one, but do not enter the disk.
    fields.resize(std::max<std::size_t>(fields.size(), 6));
    const bresk::DiskIdentity disk{fields[0], fields[1], fields[2],
                                   fields[3], fields[4], fields[5]};
    for (const std::string& field : fields) {
        checkField(field);
    }
    const std::string id = bresk::StorageInstanceId(disk);
    Expect(std::count(id.begin(), id.end(), '\\') == 2, "an instance ID has three parts");
    if (disk.bus == bresk::kUsbBus) {
        Expect(id.starts_with("USBSTOR\\DISK&VEN_") && id.ends_with("&0"),
               "USB storage is named as Windows names it");
    }
    const std::string description = bresk::DiskDescription(disk);
    // The 1 leaves room for a single separator: a vendor of 3 bytes and a model of 4 allow at most
    // 8.
    Expect(description.size() <= disk.vendor.size() + disk.model.size() + 1,
           "the description is vendor and model at most");
    return 0;
}
