/*
 * Pins down how a disk's identity fields turn into text: the Windows-style storage instance ID,
 * the readable description and the decoding of udev's hexadecimal escapes. The ID cases form a
 * parameterised suite, so each shows up as a test of its own. The other two tests loop over local
 * tables and attach the input to a failure, since one test covers all their rows.
 */
#include "device/system/DiskIdentity.h"

#include <gtest/gtest.h>

#include "device/system/DiskLabels.h"

namespace bresk {
namespace {

// The cases fill the disk by position, so a change in the order of DiskIdentity's members changes
// what every row means.
struct IdCase {
    DiskIdentity disk;
    std::string expected;
};

// Names the case in test listings by the ID it expects.
void PrintTo(const IdCase& c, std::ostream* out) {
    *out << c.expected;
}

class InstanceId : public ::testing::TestWithParam<IdCase> {};

TEST_P(InstanceId, IsSpelledAsWindowsShowsIt) {
    EXPECT_EQ(StorageInstanceId(GetParam().disk), GetParam().expected);
}

// Letters come out in upper case, padding goes and an inner blank turns into an underscore, while
// a dot stays: "DataTraveler 3.0" gives DATATRAVELER_3.0. Only the USB rows carry REV_ and the
// closing &0; the scsi row has revision 4B6Q, yet its ID leaves it out. An empty vendor keeps its
// bare VEN_ key.
INSTANTIATE_TEST_SUITE_P(
    Disks, InstanceId,
    ::testing::Values(
        // SCSI inquiry fields are padded with blanks.
        IdCase{{"USB", "STM     ", "Product         ", "0200", "8D8B2A6B5550", "sdb"},
               "USBSTOR\\DISK&VEN_STM&PROD_PRODUCT&REV_0200\\8D8B2A6B5550&0"},
        IdCase{{"USB", "Kingston", "DataTraveler 3.0", "PMAP", "e0d55ea5c8d1", "sdc"},
               "USBSTOR\\DISK&VEN_KINGSTON&PROD_DATATRAVELER_3.0&REV_PMAP\\E0D55EA5C8D1&0"},
        // Without a serial number the kernel's name stands in.
        IdCase{{"USB", "Generic ", "Flash Disk", "8.07", "", "sdd"},
               "USBSTOR\\DISK&VEN_GENERIC&PROD_FLASH_DISK&REV_8.07\\SDD&0"},
        // A backslash from the device must not add a level to the ID.
        IdCase{{"USB", "A,B", "C\\D", "1\t2", "X\\Y,Z\x01", "sde"},
               "USBSTOR\\DISK&VEN_A_B&PROD_C_D&REV_1_2\\X_Y_Z_&0"},
        IdCase{{"scsi", "ATA     ", "Samsung SSD 860 ", "4B6Q", "", "sda"},
               "SCSI\\DISK&VEN_ATA&PROD_SAMSUNG_SSD_860\\SDA"},
        IdCase{{"nvme", "", "Samsung SSD 970 EVO", "", "", "nvme0n1"},
               "NVME\\DISK&VEN_&PROD_SAMSUNG_SSD_970_EVO\\NVME0N1"}));

// A field of blanks counts as empty, and then no joining blank is added: "Generic " with "   "
// gives "Generic".
TEST(DiskDescription, VendorAndModelTrimmedAndJoined) {
    struct Case {
        std::string vendor;
        std::string model;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"STM     ", "Product         ", "STM Product"},
        {"Kingston", "DataTraveler 3.0", "Kingston DataTraveler 3.0"},
        {"", "Samsung SSD 970 EVO", "Samsung SSD 970 EVO"},
        {"Generic ", "   ", "Generic"},
        {"  ", "", ""},
    };
    for (const Case& c : cases) {
        DiskIdentity disk;
        disk.vendor = c.vendor;
        disk.model = c.model;
        EXPECT_EQ(DiskDescription(disk), c.expected) << c.vendor << "|" << c.model;
    }
}

// An escape takes exactly two hex digits and yields one byte. In KINGSTON\x2016 the 20 becomes a
// blank and 16 stays as text; six escapes in a row make three two-byte UTF-8 letters. An escape
// that is cut short or has other characters is kept as written.
TEST(DecodeUdevEscapes, DecodesHexEscapesOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"KINGSTON\\x2016", "KINGSTON 16"},
        {"A\\x2fB", "A/B"},
        {"\\xd0\\x9c\\xd0\\xb8\\xd1\\x80", "Мир"},
        {"plain", "plain"},
        {"end\\x2", "end\\x2"},
        {"bad\\xZZ", "bad\\xZZ"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(DecodeUdevEscapes(name), expected) << name;
    }
}

}  // namespace
}  // namespace bresk
