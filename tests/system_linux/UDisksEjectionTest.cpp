// Ejection through udisks2, against a mock service on a private bus: the
// machine's own system bus is never touched.

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

#include "FakeMachine.h"
#include "device/DeviceEjection.h"
#include "device/DevicePath.h"
#include "device/TextLines.h"
#include "tests/support/TempDir.h"

namespace bresk {
namespace {

namespace fs = std::filesystem;

const std::string kBlocks = "/org/freedesktop/UDisks2/block_devices/";
const std::string kDeviceDrive = "/org/freedesktop/UDisks2/drives/STM_Product_8D8B2A6B5550";
constexpr int kStartWaitMs = 10000;
constexpr int kNameChecks = 50;
constexpr int kNameWaitMs = 200;

class UDisksEjection : public ::testing::Test {
protected:
    void SetUp() override {
        daemon_.start(BRESK_DBUS_DAEMON,
                      {"--config-file=" BRESK_PRIVATE_BUS_CONF, "--nofork", "--print-address"});
        ASSERT_TRUE(daemon_.waitForStarted(kStartWaitMs));
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(kStartWaitMs)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        ASSERT_FALSE(address_.isEmpty()) << daemon_.readAllStandardError().toStdString();
        machine_.paths.busAddress = address_.toStdString();
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(kProbe);
        for (QProcess* process : {&mock_, &daemon_}) {
            process->kill();
            process->waitForFinished();
        }
    }

    // Starts the mock udisks2 and waits until it owns its name on the bus.
    void startUDisks(QStringList options = {}) {
        mock_.start(
            BRESK_MOCK_PYTHON,
            QStringList{BRESK_MOCK_UDISKS, "--address", address_, "--log", logFile()} + options);
        ASSERT_TRUE(mock_.waitForStarted(kStartWaitMs));
        QDBusConnection probe = QDBusConnection::connectToBus(address_, kProbe);
        bool owned = false;
        for (int check = 0; check < kNameChecks && !owned; ++check) {
            owned = probe.interface()->isServiceRegistered("org.freedesktop.UDisks2");
            if (!owned) {
                mock_.waitForReadyRead(kNameWaitMs);  // wakes when it reports or ends
            }
        }
        ASSERT_TRUE(owned) << mock_.readAllStandardError().toStdString();
    }

    QString logFile() const { return QString::fromStdString(PathUtf8(dir_.path() / "calls.log")); }

    std::vector<std::string> calls() const {
        std::error_code ec;
        const fs::path log = dir_.path() / "calls.log";
        return fs::exists(log, ec) ? SplitLines(ReadTextFile(log)) : std::vector<std::string>{};
    }

    bool ejectDevice() {
        LinuxSystem system(machine_.paths);
        return EjectDevice(system, machine_.deviceDrive);
    }

    const QString kProbe = QStringLiteral("probe");
    test::TempDir dir_;
    test::FakeMachine machine_{dir_.path()};
    QProcess daemon_;
    QProcess mock_;
    QString address_;
};

TEST_F(UDisksEjection, UnmountsTheDeviceAndPowersOnlyItOff) {
    startUDisks();
    EXPECT_TRUE(ejectDevice());
    EXPECT_EQ(calls(), (std::vector<std::string>{"Unmount " + kBlocks + "sdb1",
                                                 "PowerOff " + kDeviceDrive}));
}

TEST_F(UDisksEjection, BusyFilesystemRefusesAndNothingIsPoweredOff) {
    startUDisks({"--busy"});
    EXPECT_FALSE(ejectDevice());
    EXPECT_EQ(calls(), std::vector<std::string>{"Unmount " + kBlocks + "sdb1"});
}

TEST_F(UDisksEjection, DriveThatCannotPowerOffIsEjected) {
    startUDisks({"--no-power-off"});
    EXPECT_TRUE(ejectDevice());
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"Unmount " + kBlocks + "sdb1", "Eject " + kDeviceDrive}));
}

TEST_F(UDisksEjection, WithoutUDisksOnTheBusNothingIsEjected) {
    EXPECT_FALSE(ejectDevice());
}

TEST_F(UDisksEjection, ANodeThatIsNoUsbDeviceIsRefusedWithoutCalls) {
    startUDisks();
    LinuxSystem system(machine_.paths);
    EXPECT_FALSE(system.requestEject(PathUtf8(machine_.sataDisk)));
    EXPECT_FALSE(system.requestEject(PathUtf8(machine_.deviceDisk)));
    EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace bresk
