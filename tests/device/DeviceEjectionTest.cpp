#include <gtest/gtest.h>

#include "device/DeviceEjection.h"
#include "tests/support/FakeSystem.h"

using namespace bresk;
using bresk::test::FakeSystem;
using bresk::test::okId;

namespace {

// The device on E:\ and another flash disk on F:\, as Windows shows them.
FakeSystem twoUsbDisks() {
    FakeSystem system;
    system.portable = {
        {"F:\\", "Kingston", okId("SWD\\WPDBUSENUM\\_??_USBSTOR#DISK&VEN_KINGSTON#AA11&0#{x}"), "p1"},
        {"E:\\", "STM Product",
         okId("SWD\\WPDBUSENUM\\_??_USBSTOR#DISK&VEN_STM&PROD_PRODUCT#BB22&0#{x}"), "p2"},
    };
    system.disks = {
        {"SATA", "", okId("SCSI\\DISK&VEN_ATA&PROD_SSD\\4&1&0"), "d0"},
        {"Kingston", "", okId("USBSTOR\\DISK&VEN_KINGSTON&PROD_DT&REV_1\\AA11&0"), "d1"},
        {"STM", "", okId("USBSTOR\\DISK&VEN_STM&PROD_PRODUCT&REV_0200\\BB22&0"), "d2"},
    };
    system.parents = {{"d0", "sata-port"}, {"d1", "usb-kingston"}, {"d2", "usb-device"}};
    return system;
}

}  // namespace

TEST(EjectDevice, EjectsTheParentOfTheDevicesDiskDrive) {
    FakeSystem system = twoUsbDisks();
    EXPECT_TRUE(EjectDevice(system, "E:\\"));
    EXPECT_EQ(system.ejectRequests, std::vector<std::string>{"usb-device"});

    FakeSystem other = twoUsbDisks();
    EXPECT_TRUE(EjectDevice(other, "F:\\"));
    EXPECT_EQ(other.ejectRequests, std::vector<std::string>{"usb-kingston"});
}

TEST(EjectDevice, FailsWithoutARequestWhenNothingLeadsToTheRoot) {
    struct Case {
        const char* what;
        void (*change)(FakeSystem&);
    };
    const Case cases[] = {
        {"no disk list", [](FakeSystem& s) { s.diskListAvailable = false; }},
        {"not USB storage", [](FakeSystem& s) { s.disks.resize(1); }},
        {"lower-case prefix",
         [](FakeSystem& s) { s.disks[2].instanceId.text = "usbstor\\DISK&VEN_STM\\BB22&0"; }},
        {"no parent", [](FakeSystem& s) { s.parents.erase("d2"); }},
        {"portable entry unknown", [](FakeSystem& s) { s.portable.resize(1); }},
        {"ID size unknown",
         [](FakeSystem& s) { s.portable[0].instanceId = {InstanceIdRead::Status::SizeUnavailable, ""}; }},
    };
    for (const Case& c : cases) {
        FakeSystem system = twoUsbDisks();
        c.change(system);
        EXPECT_FALSE(EjectDevice(system, "E:\\")) << c.what;
        EXPECT_TRUE(system.ejectRequests.empty()) << c.what;
    }
}

TEST(EjectDevice, ReportsARefusedRequest) {
    FakeSystem system = twoUsbDisks();
    system.acceptEject = false;
    EXPECT_FALSE(EjectDevice(system, "E:\\"));
    EXPECT_EQ(system.ejectRequests.size(), 1u);
}

TEST(EjectDevice, LooksOnlyAtTheFirstMatchingDrive) {
    FakeSystem system = twoUsbDisks();
    system.disks.push_back(system.disks[2]);
    system.disks.back().node = "d3";
    system.parents.erase("d2");
    system.parents["d3"] = "second";
    EXPECT_FALSE(EjectDevice(system, "E:\\"));
    EXPECT_TRUE(system.ejectRequests.empty());
}

TEST(FindPortableName, SkipsUnreadableIdsAndStopsOnUnknownSize) {
    FakeSystem system = twoUsbDisks();
    EXPECT_EQ(FindPortableName(system, "BB22&0"), "E:\\");
    EXPECT_EQ(FindPortableName(system, "nothing"), "");
    system.portable[0].instanceId = {InstanceIdRead::Status::ReadFailed, ""};
    EXPECT_EQ(FindPortableName(system, "BB22&0"), "E:\\");
    system.portable[0].instanceId = {InstanceIdRead::Status::SizeUnavailable, ""};
    EXPECT_EQ(FindPortableName(system, "BB22&0"), "");
}
