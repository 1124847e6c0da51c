// Ejection through udisks2, against a mock service on a private bus: the
// machine's own system bus is never touched.

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <future>

#include "FakeMachine.h"
#include "device/DeviceEjection.h"
#include "device/DevicePath.h"
#include "device/TextLines.h"
#include "tests/support/TempDir.h"

namespace bresk {
namespace {

namespace fs = std::filesystem;

// Ends in a slash so that a kernel name such as sdb1 can be appended to form the object path.
const std::string kBlocks = "/org/freedesktop/UDisks2/block_devices/";
const std::string kDeviceDrive = "/org/freedesktop/UDisks2/drives/STM_Product_8D8B2A6B5550";
const std::string kSdSlot = "/org/freedesktop/UDisks2/drives/Generic_SD_MMC_000000000C04_0_0";
constexpr int kStartWaitMs = 10000;
// With the wait below, 50 checks of 200 ms allow the mock about 10 seconds to take its name.
constexpr int kNameChecks = 50;
constexpr int kNameWaitMs = 200;

// Gives each test a bus daemon and a fake machine of its own. The mock service is started
// separately by the test, because one case needs a bus without it and others need special options.
class UDisksEjection : public ::testing::Test {
protected:
    void SetUp() override {
        // Without forking, the daemon stays the child process that TearDown can end. It prints its
        // address to standard output, which is how the test learns where to connect.
        daemon_.start(BRESK_DBUS_DAEMON,
                      {"--config-file=" BRESK_PRIVATE_BUS_CONF, "--nofork", "--print-address"});
        ASSERT_TRUE(daemon_.waitForStarted(kStartWaitMs));
        // Waits for a complete line, as the address may arrive in pieces. A timeout or the
        // daemon's end stops the loop too; the address is then empty and the assertion shows the
        // daemon's error output.
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(kStartWaitMs)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        ASSERT_FALSE(address_.isEmpty()) << daemon_.readAllStandardError().toStdString();
        // Has to happen before a LinuxSystem is built from these paths, so that it talks to the
        // private bus.
        machine_.paths.busAddress = address_.toStdString();
    }

    void TearDown() override {
        // Qt keeps connections by name, so without this the next test would be handed the old
        // connection to a bus that is gone.
        QDBusConnection::disconnectFromBus(kProbe);
        // The mock goes first, while its bus still runs. Waiting after the kill makes sure that no
        // process outlives the test.
        for (QProcess* process : {&mock_, &daemon_}) {
            process->kill();
            process->waitForFinished();
        }
    }

    // Starts the mock udisks2 with its disks mounted under media and waits
    // until it owns its name on the bus.
    void startUDisks(QStringList options = {}, std::string media = {}) {
        media = media.empty() ? machine_.mediaFolder : media;
        mock_.start(BRESK_MOCK_PYTHON,
                    QStringList{BRESK_MOCK_UDISKS, "--address", address_, "--log", logFile(),
                                "--media", QString::fromStdString(media)} +
                        options);
        ASSERT_TRUE(mock_.waitForStarted(kStartWaitMs));
        bool owned = false;
        // A started process is not yet a registered service, and a call made too early would fail
        // as if udisks2 were missing. Asking the bus for the name settles it.
        for (int check = 0; check < kNameChecks && !owned; ++check) {
            owned = probe().interface()->isServiceRegistered("org.freedesktop.UDisks2");
            if (!owned) {
                mock_.waitForReadyRead(kNameWaitMs);  // wakes when it reports or ends
            }
        }
        ASSERT_TRUE(owned) << mock_.readAllStandardError().toStdString();
    }

    // The first call opens the connection and later ones return the same one under that name, so
    // it can be called in a loop.
    QDBusConnection probe() const { return QDBusConnection::connectToBus(address_, kProbe); }

    QString logFile() const { return QString::fromStdString(PathUtf8(dir_.path() / "calls.log")); }

    // A log that does not exist counts as no calls, which the refusal tests rely on.
    std::vector<std::string> calls() const {
        std::error_code ec;
        const fs::path log = dir_.path() / "calls.log";
        return fs::exists(log, ec) ? SplitLines(ReadTextFile(log)) : std::vector<std::string>{};
    }

    // Builds a new system for each ejection, on the thread that calls it, so nothing is shared
    // between threads by way of the system object.
    EjectResult ejectDevice() const {
        LinuxSystem system(machine_.paths);
        return EjectDevice(system, machine_.deviceDrive);
    }

    const QString kProbe = QStringLiteral("probe");
    // The folder is declared before the machine, which is built inside it and must be destroyed
    // first.
    test::TempDir dir_;
    test::FakeMachine machine_{dir_.path()};
    QProcess daemon_;
    QProcess mock_;
    QString address_;
};

// The exact list proves both the order, unmount before power-off, and that the mounted stick on
// the neighbouring port is left alone.
TEST_F(UDisksEjection, UnmountsTheDeviceAndPowersOnlyItOff) {
    startUDisks();
    const EjectResult result = ejectDevice();
    EXPECT_TRUE(result.ejected) << result.reason;
    EXPECT_EQ(result.reason, "");
    EXPECT_EQ(calls(), (std::vector<std::string>{"Unmount " + kBlocks + "sdb1",
                                                 "PowerOff " + kDeviceDrive}));
}

// The reason starts with a readable phrase, followed in brackets by the failed method, the D-Bus
// error name and the service's own message. The failed unmount ends the ejection, so no second
// call is logged.
TEST_F(UDisksEjection, BusyFilesystemRefusesWithTheReasonAndNothingIsPoweredOff) {
    startUDisks({"--busy"});
    const EjectResult result = ejectDevice();
    EXPECT_FALSE(result.ejected);
    EXPECT_EQ(result.reason,
              "диск занят: на нём открыт файл или папка (Unmount: "
              "org.freedesktop.UDisks2.Error.DeviceBusy: Error unmounting /dev/sdb1: target is "
              "busy)");
    EXPECT_EQ(calls(), std::vector<std::string>{"Unmount " + kBlocks + "sdb1"});
}

// Eject takes the place of PowerOff here, and the result still counts as ejected.
TEST_F(UDisksEjection, DriveThatCannotPowerOffIsEjected) {
    startUDisks({"--no-power-off"});
    EXPECT_TRUE(ejectDevice().ejected);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"Unmount " + kBlocks + "sdb1", "Eject " + kDeviceDrive}));
}

// The mount table places the disk under the machine's media folder while the service reports
// another one. The mismatch is noticed before anything is unmounted.
TEST_F(UDisksEjection, AMountPointUDisks2DoesNotKnowIsRefusedWithoutCalls) {
    startUDisks({}, "/media/user");  // udisks2 sees the disk mounted elsewhere
    const EjectResult result = ejectDevice();
    EXPECT_FALSE(result.ejected);
    EXPECT_EQ(result.reason, "диск смонтирован в " + machine_.mediaFolder +
                                 "/BRESK в обход службы udisks2, она не может его безопасно "
                                 "отключить");
    EXPECT_TRUE(calls().empty());
}

// The bus is running, but nobody owns the service's name. Only the start of the reason is
// compared, because the rest is the bus daemon's own wording.
TEST_F(UDisksEjection, WithoutUDisksOnTheBusNothingIsEjected) {
    const EjectResult result = ejectDevice();
    EXPECT_FALSE(result.ejected);
    EXPECT_TRUE(result.reason.starts_with(
        "служба udisks2 не запущена (GetManagedObjects: org.freedesktop.DBus.Error.ServiceUnknown"))
        << result.reason;
}

// The sdb disk does sit on USB, yet it is refused as well: the request takes the folder of the USB
// device, not that of a disk below it.
TEST_F(UDisksEjection, ANodeThatIsNoUsbDeviceIsRefusedWithoutCalls) {
    startUDisks();
    LinuxSystem system(machine_.paths);
    for (const fs::path& node : {machine_.sataDisk, machine_.deviceDisk}) {
        const EjectResult result = system.requestEject(PathUtf8(node));
        EXPECT_FALSE(result.ejected);
        EXPECT_EQ(result.reason, "нет дисков на USB-устройстве " + PathUtf8(node));
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(UDisksEjection, RunsOnAWorkerThread) {
    startUDisks();
    // The async policy forces a new thread; a deferred call would run on the test's own thread
    // inside get() and prove nothing.
    auto ejection = std::async(std::launch::async, [this] { return ejectDevice(); });
    const EjectResult result = ejection.get();
    EXPECT_TRUE(result.ejected) << result.reason;
    EXPECT_EQ(calls().size(), 2u);
}

// The mock answers each call as udisks2 did; the cases run in order on one
// mock, since each leaves the state the next one meets.
TEST_F(UDisksEjection, MockAnswersAsUDisks2Does) {
    startUDisks();
    const QString fs = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
    const QString drive = QStringLiteral("org.freedesktop.UDisks2.Drive");
    const QString sdb = QString::fromStdString(kBlocks + "sdb");
    const QString sdb1 = QString::fromStdString(kBlocks + "sdb1");
    const QString device = QString::fromStdString(kDeviceDrive);
    struct Case {
        const char* what;
        QString path;
        QString interface;
        const char* method;
        // A QVariant rather than a map, so that one case can send a string where the method wants
        // a map.
        QVariant options;
        const char* error;  // empty: accepted
    };
    // The state moves along with the rows: sdb1 starts mounted, so power-off is refused; once it
    // is unmounted a second unmount fails; then power-off works, and after it even the unmount
    // method on sdb1 is unknown. The whole disk sdb has no filesystem of its own to unmount.
    const Case cases[] = {
        {"power-off while mounted", device, drive, "PowerOff", QVariantMap(),
         "org.freedesktop.UDisks2.Error.DeviceBusy"},
        {"options of a wrong type", sdb1, fs, "Unmount", QStringLiteral("force"),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"unmount without a filesystem", sdb, fs, "Unmount", QVariantMap(),
         "org.freedesktop.DBus.Error.UnknownMethod"},
        {"unmount", sdb1, fs, "Unmount", QVariantMap(), ""},
        {"second unmount", sdb1, fs, "Unmount", QVariantMap(),
         "org.freedesktop.UDisks2.Error.NotMounted"},
        {"power-off", device, drive, "PowerOff", QVariantMap(), ""},
        {"a block of a powered-off drive", sdb1, fs, "Unmount", QVariantMap(),
         "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    QDBusConnection bus = probe();
    for (const Case& c : cases) {
        QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.UDisks2", c.path,
                                                           c.interface, c.method);
        call << c.options;
        const QDBusMessage answer = bus.call(call);
        // A successful reply has an empty error name, which matches the empty string of the
        // accepted cases.
        EXPECT_EQ(answer.errorName().toStdString(), c.error) << c.what;
    }
}

// A card reader's slots are drives of one USB device: one power-off takes
// them all. Whether udisks2 tells that by their sibling ID or not, the
// ejection ends with every slot gone and counts as done.
class CardReaderEjection : public UDisksEjection, public ::testing::WithParamInterface<bool> {};

// Both partitions are unmounted before the single power-off, which goes to the SD slot's drive;
// the CF slot gets no call of its own.
TEST_P(CardReaderEjection, OnePowerOffTakesEverySlot) {
    machine_.addCardReader();
    const bool siblingIds = GetParam();
    startUDisks(siblingIds ? QStringList{} : QStringList{"--no-sibling-ids"});
    LinuxSystem system(machine_.paths);
    const std::string reader = PathUtf8(machine_.readerUsb);
    const EjectResult result = system.requestEject(reader);
    EXPECT_TRUE(result.ejected) << result.reason;
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"Unmount " + kBlocks + "sdd1",
                                        "Unmount " + kBlocks + "sde1", "PowerOff " + kSdSlot}));
    // The fake sysfs still lists both slots, but the service has dropped them, so the second
    // request stops at the first disk it looks up.
    EXPECT_EQ(system.requestEject(reader).reason, "служба udisks2 не знает диск sdd")
        << "the slots have left";
}

INSTANTIATE_TEST_SUITE_P(SiblingIds, CardReaderEjection, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The text becomes part of the test's name, so it may hold only
                             // letters, digits and underscores.
                             return info.param ? "Published" : "Unknown";
                         });

}  // namespace
}  // namespace bresk
