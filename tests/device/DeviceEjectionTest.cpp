/*
 * Tests how a drive name becomes an eject request, against a fake system whose lists a test can
 * edit before the call. The code under test ties the drive's portable-device entry to a USB disk
 * through a piece their IDs share, then sends the request to that disk's parent node. A break in
 * this chain must give a reason and leave ejectRequests empty. The other tests cover the ID walk
 * by itself, the message shown to the user and the wording of Windows veto types.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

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
        {"F:\\", "Kingston", okId("SWD\\WPDBUSENUM\\_??_USBSTOR#DISK&VEN_KINGSTON#AA11&0#{x}"),
         "p1"},
        {"E:\\", "STM Product",
         okId("SWD\\WPDBUSENUM\\_??_USBSTOR#DISK&VEN_STM&PROD_PRODUCT#BB22&0#{x}"), "p2"},
    };
    // Index 0 is not USB storage, so cutting the list to one entry leaves no disk that could
    // qualify. Index 2 is the disk behind E:\.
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
    EXPECT_TRUE(EjectDevice(system, "E:\\").ejected);
    EXPECT_EQ(system.ejectRequests, std::vector<std::string>{"usb-device"});

    // A fresh system is needed because ejectRequests would still hold the first request. Asking
    // for the other drive shows that the choice follows the drive name and not a fixed place in
    // the list.
    FakeSystem other = twoUsbDisks();
    EXPECT_TRUE(EjectDevice(other, "F:\\").ejected);
    EXPECT_EQ(other.ejectRequests, std::vector<std::string>{"usb-kingston"});
}

TEST(EjectDevice, FailsWithoutARequestWhenNothingLeadsToTheRoot) {
    // Each case breaks one link of a chain that works when left alone, so the failure comes from
    // that change. The lambdas capture nothing, which is what lets them convert to a plain
    // function pointer.
    struct Case {
        const char* what;
        void (*change)(FakeSystem&);
        const char* reason;
    };
    // Shared by the cases in which no USB disk can be tied to E:\. A missing disk list and a
    // missing parent have their own reasons, so the text tells the stages apart.
    const char* const notFound = "диск прибора E:\\ не найден среди USB-накопителей";
    const Case cases[] = {
        {"no disk list", [](FakeSystem& s) { s.diskListAvailable = false; },
         "список дисковых устройств недоступен"},
        {"not USB storage", [](FakeSystem& s) { s.disks.resize(1); }, notFound},
        {"lower-case prefix",
         [](FakeSystem& s) { s.disks[2].instanceId.text = "usbstor\\DISK&VEN_STM\\BB22&0"; },
         notFound},
        {"no parent", [](FakeSystem& s) { s.parents.erase("d2"); },
         "не найдено USB-устройство, к которому подключён диск прибора"},
        {"portable entry unknown", [](FakeSystem& s) { s.portable.resize(1); }, notFound},
        {"ID size unknown",
         [](FakeSystem& s) {
             s.portable[0].instanceId = {InstanceIdRead::Status::SizeUnavailable, ""};
         },
         notFound},
    };
    for (const Case& c : cases) {
        FakeSystem system = twoUsbDisks();
        c.change(system);
        const EjectResult result = EjectDevice(system, "E:\\");
        EXPECT_FALSE(result.ejected) << c.what;
        EXPECT_EQ(result.reason, c.reason) << c.what;
        EXPECT_TRUE(system.ejectRequests.empty()) << c.what;
    }
}

TEST(EjectDevice, PassesOnTheSystemsRefusalWithItsReason) {
    FakeSystem system = twoUsbDisks();
    system.ejectAnswer = {false, "на диске открыт файл или папка (PNP_VetoOutstandingOpen)"};
    const EjectResult result = EjectDevice(system, "E:\\");
    EXPECT_FALSE(result.ejected);
    EXPECT_EQ(result.reason, "на диске открыт файл или папка (PNP_VetoOutstandingOpen)");
    // The request did go out, once, and the answer's reason comes back unchanged. The failures in
    // the table above stop before anything is asked of the system.
    EXPECT_EQ(system.ejectRequests.size(), 1u);
}

TEST(EjectDevice, LooksOnlyAtTheFirstMatchingDrive) {
    FakeSystem system = twoUsbDisks();
    // The copy d3 carries the same ID as d2 and has a parent, while d2 loses its own. The search
    // stops at d2 and fails there, so a later match is no fallback.
    system.disks.push_back(system.disks[2]);
    system.disks.back().node = "d3";
    system.parents.erase("d2");
    system.parents["d3"] = "second";
    EXPECT_FALSE(EjectDevice(system, "E:\\").ejected);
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

TEST(EjectFailureText, SaysWhyAndHowToRemoveTheDeviceByHand) {
    EXPECT_EQ(EjectFailureText("диск занят"),
              "Данные записаны в прибор, но извлечь его не удалось.\r\n"
              "Причина: диск занят.\r\n\r\n"
              "Извлеките прибор вручную (безопасное извлечение устройства) и отключите его от "
              "компьютера: новые настройки и файлы прибор примет только после перезагрузки.");
    EXPECT_NE(EjectFailureText("нет прав.").find("Причина: нет прав.\r\n"), std::string::npos)
        << "a reason that ends a sentence gets no second full stop";
}

TEST(EjectVetoReason, NamesTheVetoInRussianAndWindowsTerms) {
    // A known type gives a phrase and its PNP_ name; 14 and -1 have none, so the number itself is
    // shown. An empty object name drops the colon as well, as type 13 shows next to type 5.
    const std::vector<std::tuple<int, std::string, std::string>> cases = {
        {5, "USBSTOR\\DISK&VEN_STM\\BB22&0",
         "на диске открыт файл или папка (PNP_VetoOutstandingOpen: USBSTOR\\DISK&VEN_STM\\BB22&0)"},
        {3, "\\Device\\HarddiskVolume3\\Windows\\explorer.exe",
         "диск занят программой (PNP_VetoWindowsApp: "
         "\\Device\\HarddiskVolume3\\Windows\\explorer.exe)"},
        {0, "", "Windows не назвала причину (PNP_VetoTypeUnknown)"},
        {13, "", "устройство уже извлечено (PNP_VetoAlreadyRemoved)"},
        {14, "X", "Windows запретила извлечение (тип запрета 14: X)"},
        {-1, "", "Windows запретила извлечение (тип запрета -1)"},
    };
    for (const auto& [type, name, reason] : cases) {
        EXPECT_EQ(EjectVetoReason(type, name), reason) << type;
    }
}
